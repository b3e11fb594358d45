// An object marked for destruction lives to the end of its frame, but from the moment it is
// marked nothing reaches it or its children: no frame hooks, no delayed calls, no sequences and
// no contacts, on either side of a contact.

#include <gtest/gtest.h>

#include "engine/physics/collider.hpp"
#include "tests/engine/recorder.hpp"

namespace {

using engine::Collider;
using engine::GameObject;
using engine_test::Journal;
using engine_test::Recorder;

/// Keeps busy every frame: a delayed call due each frame, a sequence resumed each frame, and
/// (with a trigger on its object) a stay at each fixed step.
class Busy : public Recorder {
public:
    explicit Busy(Journal& journal) : Recorder(journal) {
        register_call("Tick", [this] {
            note("call");
            invoke("Tick", 0.0);
        });
    }
    void start() override {
        invoke("Tick", 0.0);
        start_sequence(resuming());
    }

private:
    engine::Sequence resuming() {
        for (;;) {
            co_await engine::next_frame();
            note("resumed");
        }
    }
};

/// Runs test code in fixed_update and update, for marks made at either point of the frame.
class Marker : public engine::Component {
public:
    std::function<void()> in_fixed_update, in_update;
    void fixed_update() override { run(in_fixed_update); }
    void update() override { run(in_update); }

private:
    static void run(std::function<void()>& once) {
        if (!once) return;
        auto f = std::move(once);
        once = nullptr;
        f();
    }
};

constexpr double one_step = engine::Clock::fixed_step;

class MarkedObjects : public ::testing::Test {
protected:
    Journal journal;  // before the engine: its shutdown still writes here
    engine::Engine engine;

    void SetUp() override {
        engine_test::load_single_scene(engine, [this](engine::Engine& e) {
            e.create_object("Marker").add_component<Marker>();
            GameObject& doomed = e.create_object("Doomed");
            doomed.add_component<Collider>().is_trigger = true;
            doomed.add_component<Busy>(journal);
            doomed.add_child("Part").add_component<Busy>(journal);
            GameObject& bus = e.create_object("Bus");
            bus.add_component<Collider>();
            // A trigger meets bodies only: the bus stands still, as a frozen one does.
            bus.add_component<engine::Rigidbody>().is_kinematic = true;
            bus.add_component<Recorder>(journal);
        });
        engine.run_frames(2, one_step);
    }
    Marker& marker() { return *engine.find("Marker")->get_component<Marker>(); }
};

TEST_F(MarkedObjects, NothingReachesAMarkedObjectOrItsChildren) {
    // Running normally, everything reaches Doomed and Part in every frame.
    journal.clear();
    engine.frame(one_step);
    for (const char* entry : {"Doomed:call", "Doomed:resumed", "Part:call", "Part:resumed", "Doomed:stay Bus",
                              "Bus:stay Doomed", "Doomed:update", "Part:update"})
        EXPECT_TRUE(engine_test::has(journal, entry)) << entry;

    struct Case {
        const char* what;
        std::function<void()> Marker::*when;
        const char* marked;
    };
    const Case cases[] = {
        {"the object, marked before the physics step", &Marker::in_fixed_update, "Doomed"},
        {"the object, marked in update", &Marker::in_update, "Doomed"},
        {"a child, marked before the physics step", &Marker::in_fixed_update, "Doomed/Part"},
        {"a child, marked in update", &Marker::in_update, "Doomed/Part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const std::string path = c.marked;
        marker().*c.when = [this, path] {
            engine.destroy(*engine.find(path));
            journal.push_back("marked");
        };
        journal.clear();
        engine.frame(one_step);
        // From the mark on, the only news for the marked object is its end.
        std::vector<std::string> labels = {path.substr(path.rfind('/') + 1)};
        if (labels.front() == "Doomed") labels.push_back("Part");
        Journal after;
        auto mark = std::find(journal.begin(), journal.end(), "marked");
        ASSERT_NE(mark, journal.end());
        for (auto it = mark + 1; it != journal.end(); ++it)
            for (const auto& label : labels)
                if (it->starts_with(label + ":") || *it == "Bus:stay " + label) after.push_back(*it);
        Journal expected;
        for (const auto& label : labels) expected.push_back(label + ":disable");
        for (const auto& label : labels) expected.push_back(label + ":destroy");
        EXPECT_EQ(after, expected);
        EXPECT_EQ(engine.find(c.marked), nullptr);
        // The bus runs on.
        EXPECT_TRUE(engine_test::has(journal, "Bus:update"));
    }
}

}  // namespace
