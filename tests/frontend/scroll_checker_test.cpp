// The level list's scroll position at scene start, by the number of completed levels.

#include "engine/core/log.hpp"
#include "tests/frontend/menu_fixture.hpp"

namespace busline::menu_test {
namespace {

class ScrollCheckerTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        parts.levels = false;
        parts.scroll = true;
    }
    engine::ScrollBar& bar() { return *find("LevelScrollbar").get_component<engine::ScrollBar>(); }
};

TEST_F(ScrollCheckerTest, TheScrollValueFollowsTheCompletedLevels) {
    struct Case {
        int levels;
        float value;
    };
    // Above 20 the bar stays where it stood (0.5 here).
    for (const Case& c : {Case{-4, 0.0f}, Case{0, 0.0f}, Case{5, 0.0f}, Case{6, 0.3266002f}, Case{10, 0.3266002f},
                          Case{11, 0.6669168f}, Case{15, 0.6669168f}, Case{16, 0.9964239f}, Case{20, 0.9964239f},
                          Case{21, 0.5f}, Case{100, 0.5f}}) {
        SCOPED_TRACE("levels " + std::to_string(c.levels));
        store().set("levels", c.levels);
        open();
        bar().set_value(0.5f);
        // The checker acts when its scene starts: here, when the level list is first shown.
        menu().ShowLevelSelection();
        engine.frame();
        EXPECT_EQ(bar().value(), c.value);
        ASSERT_TRUE(ScrollChecker::instance);
        EXPECT_EQ(ScrollChecker::instance.get(), find("LevelScrollbar").get_component<ScrollChecker>());
        EXPECT_EQ(ScrollChecker::instance->rect.get(), &bar());
    }
}

TEST_F(ScrollCheckerTest, ListenerMethodOnlyWritesTheValueToTheLog) {
    open();
    menu().ShowLevelSelection();
    engine.frame();
    engine::LogCapture log;
    ScrollChecker::instance->ListenerMethod({0.25f, 1.0f});
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ListenerMethod: (0.25, 1.00)"});
    EXPECT_EQ(bar().value(), 0.0f);
}

}  // namespace
}  // namespace busline::menu_test
