// Objects: activity through parents, finding by tag, name and path, world transforms, and the
// checked references that other code holds objects and components by.

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "tests/engine/recorder.hpp"

namespace {

using engine::GameObject;
using engine::Ref;

// Each test gets a fixture of its own and so a fresh engine. Hierarchy order and names in one test
// cannot affect a lookup in another.
class Objects : public ::testing::Test {
protected:
    engine::Engine engine;
};

TEST_F(Objects, ActiveInTheSceneOnlyWhenItAndAllItsParentsAre) {
    GameObject& top = engine.create_object("Top");
    GameObject& middle = top.add_child("Middle");
    GameObject& leaf = middle.add_child("Leaf");
    // Bits 0, 1 and 2 of flags are the own switches of top, middle and leaf, so the loop covers
    // all eight combinations. With flags 5 only middle is off: leaf still reports active_self but
    // is not active in the scene.
    for (int flags = 0; flags < 8; ++flags) {
        SCOPED_TRACE(flags);
        top.set_active(flags & 1);
        middle.set_active(flags & 2);
        leaf.set_active(flags & 4);
        EXPECT_EQ(leaf.active_in_scene(), flags == 7);
        EXPECT_EQ(leaf.active_self(), (flags & 4) != 0);
    }
}

// Hierarchy order is depth first: an object, then its children, then its next sibling.
TEST_F(Objects, FindWithTagReturnsTheFirstActiveOneInHierarchyOrder) {
    // Returns the object it was given, so a call can wrap the creation and the result can still be
    // kept for the comparisons below.
    auto tagged = [](GameObject& o, bool shown) -> GameObject& {
        o.set_tag("Bus");
        o.set_active(shown);
        return o;
    };
    // Everything tagged ahead of First is out of play in a different way: a hidden root, a hidden
    // child, and a child whose own switch is on under a hidden parent.
    tagged(engine.create_object("HiddenRoot"), false);
    GameObject& holder = engine.create_object("Holder");
    tagged(holder.add_child("HiddenChild"), false);
    GameObject& hidden_parent = holder.add_child("HiddenParent");
    tagged(hidden_parent.add_child("UnderHidden"), true);
    hidden_parent.set_active(false);
    GameObject& first = tagged(holder.add_child("First"), true);
    // Also tagged and active, but it sits below First, and a parent comes before its children in
    // the search.
    tagged(first.add_child("BelowFirst"), true);
    GameObject& later = tagged(engine.create_object("Later"), true);

    EXPECT_EQ(engine.find_with_tag("Bus"), &first);
    EXPECT_EQ(engine.find_with_tag("bus"), nullptr);  // tags are exact
    EXPECT_EQ(engine.find_with_tag("Taxi"), nullptr);
    // First and BelowFirst keep their own switches on but go inactive with their parent, so the
    // search moves on to the next root.
    holder.set_active(false);
    EXPECT_EQ(engine.find_with_tag("Bus"), &later);
    later.set_active(false);
    EXPECT_EQ(engine.find_with_tag("Bus"), nullptr);
}

TEST_F(Objects, FindByNameAndPathFindsHiddenObjectsToo) {
    GameObject& canvas = engine.create_object("Canvas");
    GameObject& panel = canvas.add_child("Panel");
    GameObject& button = panel.add_child("Button");
    GameObject& other = engine.create_object("Other");
    GameObject& other_button = other.add_child("Button");
    // With both off, Button is hidden through its parents while its own switch stays on. The
    // lookups below must work for all three.
    canvas.set_active(false);
    panel.set_active(false);

    struct Case {
        const char* name;
        GameObject* expected;
    };
    const Case cases[] = {
        {"Canvas", &canvas},
        {"Panel", &panel},
        {"Canvas/Panel", &panel},
        {"Canvas/Panel/Button", &button},
        {"Button", &button},  // the first in hierarchy order
        {"Other/Button", &other_button},
        {"Canvas/Button", nullptr},  // a path goes one child at a time
        {"Canvas/Missing", nullptr},
        {"Missing", nullptr},
    };
    // Pointers are compared, so finding the wrong one of the two Buttons fails even though the
    // names are equal.
    for (const Case& c : cases) EXPECT_EQ(engine.find(c.name), c.expected) << c.name;
}

TEST_F(Objects, WorldTransformComesFromTheParents) {
    GameObject& parent = engine.create_object("Parent");
    parent.transform().local_position = {10.0f, 0.0f, 0.0f};
    parent.transform().local_rotation = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0));
    parent.transform().local_scale = glm::vec3(2.0f);
    GameObject& child = parent.add_child("Child");
    child.transform().local_position = {1.0f, 0.0f, 0.0f};

    // Compares with a tolerance because the float quarter turn is not exact and leaves tiny
    // remainders where the expected value is 0.
    auto expect_near = [](glm::vec3 actual, glm::vec3 expected) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "axis " << i;
    };
    // Scaled to 2 along x, then a quarter turn about y takes +x to -z.
    expect_near(child.transform().position(), {10.0f, 0.0f, -2.0f});
    // The child has no rotation of its own, so it faces where the parent does: the quarter turn
    // about y takes +z to +x.
    expect_near(child.transform().forward(), {1.0f, 0.0f, 0.0f});

    // Takes a world position and stores a local one. The offset from the parent is (0, 4, 0); the
    // turn about y leaves it alone and the scale of 2 halves it to (0, 2, 0).
    child.transform().set_position({10.0f, 4.0f, 0.0f});
    expect_near(child.transform().local_position, {0.0f, 2.0f, 0.0f});
    expect_near(child.transform().position(), {10.0f, 4.0f, 0.0f});

    // glm::quat takes w first, so this is the identity. Set in world space it must cancel the
    // parent's turn, which brings forward back to +z.
    child.transform().set_rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    expect_near(child.transform().forward(), {0.0f, 0.0f, 1.0f});
}

class Marker : public engine::Component {
public:
    int value = 7;
};

TEST_F(Objects, RefReadsEmptyOnceItsTargetIsDestroyed) {
    engine.scenes().set_build_list({
        {"First",
         [](engine::Engine& e) {
             GameObject& root = e.create_object("Root");
             root.add_component<Marker>();
             root.add_child("Child").add_component<Marker>();
             e.create_object("Other").add_component<Marker>();
         }},
        {"Second", {}},
    });
    engine.scenes().load_now("First");
    Ref<GameObject> root = engine.find("Root");
    Ref<Marker> child_marker = engine.find("Root/Child")->get_component<Marker>();
    // Goes through Ref<Marker> on purpose, to cover converting a reference to a derived component
    // into one to its base.
    Ref<engine::Component> other_marker =
        Ref<Marker>(engine.find("Other")->get_component<Marker>());
    ASSERT_TRUE(root && child_marker && other_marker);
    EXPECT_EQ(child_marker->value, 7);

    // Only the root is destroyed by name; its child's component must go with it, while Other
    // stays.
    engine.destroy(*root);
    EXPECT_TRUE(root);  // until the end of the frame
    engine.frame();
    EXPECT_FALSE(root);
    EXPECT_FALSE(child_marker);
    EXPECT_EQ(child_marker.get(), nullptr);
    EXPECT_TRUE(other_marker);

    // This scene has an empty builder, so loading it just removes what First left. The reference
    // reads empty straight after the load, with no frame in between.
    engine.scenes().load_now("Second");
    EXPECT_FALSE(other_marker);
    EXPECT_EQ(Ref<Marker>(), Ref<Marker>(nullptr));
}

// A component that belongs to no object (a holder kept past its scene) has no object, transform
// or engine to give: asking for them fails as an empty handle does, not by reading freed memory.
TEST(ObjectsDeathTest, AComponentWithoutAnObjectFailsAsAnEmptyHandle) {
    auto holder = std::make_shared<Marker>();
    EXPECT_DEATH(holder->game_object(), "empty reference");
    EXPECT_DEATH(holder->transform(), "empty reference");
    EXPECT_DEATH(holder->engine(), "empty reference");
}

}  // namespace
