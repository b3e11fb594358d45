// The menu-only object: kept in the menu, removed in its first frame anywhere else.

#include "src/route/destroy_custom.hpp"
#include "tests/route/props_fixture.hpp"

namespace busline {
namespace {

class DestroyCustomTest : public PropsScene {};

TEST_F(DestroyCustomTest, CarriedOutOfTheMenuItGoesInItsFirstFrame) {
    engine.scenes().set_build_list({
        {"Menu",
         [](engine::Engine& e) {
             // Handing the object to keep_across_loads lets it outlive the menu scene; otherwise
             // the load itself would take it away and the test would show nothing.
             auto& keeper = e.create_object("MenuOnly");
             keeper.add_component<DestroyCustom>();
             e.keep_across_loads(keeper);
         }},
        {"GamePlay", [](engine::Engine& e) { e.create_object("Road"); }},
    });
    engine.scenes().load_now("Menu");
    engine.run_frames(3);
    ASSERT_NE(engine.find("MenuOnly"), nullptr);

    // The scene is named without its capitals, and the load still finds "GamePlay".
    engine.scenes().load("gameplay");
    // The load takes effect in this frame, and the object removes itself only in the one after.
    engine.frame();
    ASSERT_EQ(engine.scenes().active_name(), "GamePlay");
    ASSERT_NE(engine.find("MenuOnly"), nullptr);  // carried over
    engine.frame();
    EXPECT_EQ(engine.find("MenuOnly"), nullptr);
    EXPECT_NE(engine.find("Road"), nullptr);
}

}  // namespace
}  // namespace busline
