// Expectations on where the program stands: the clock, the scene, the level, the store and how
// often it was written, and scene loads.

#include "apps/sim/steps.hpp"
#include "src/frontend/level_selection_demo.hpp"

namespace busline::sim {

namespace {

void expect_clock(Run& r, const Args& a) {
    if (!r.running()) return;
    const double factor = r.engine->clock().time_scale();
    // Compared through close_to because the factor is a floating-point number, and an exact test
    // could fail on rounding alone.
    r.expect(close_to(factor, number(a[0])), "expected clock factor " + a[0] + ", got " + number_text(factor));
}

void expect_scene(Run& r, const Args& a) {
    if (!r.running()) return;
    auto& scenes = r.engine->scenes();
    // The scene is compared by index. The second test keeps a negative active index from ever
    // passing, even if index_of gave the same negative number for the name.
    r.expect(scenes.index_of(a[0]) == scenes.active_index() && scenes.active_index() >= 0,
             "expected scene " + a[0] + ", got " + scenes.active_name());
}

void expect_level(Run& r, const Args& a) {
    const auto& holder = LevelSelectionDemo::instance;
    // The holder may be null, so this has to come before its level is read.
    if (!holder) return r.fail("expected current level " + a[0] + ", but there is no current level");
    r.expect(holder->currentLevel == whole(a[0]),
             "expected current level " + a[0] + ", got " + std::to_string(holder->currentLevel));
}

void expect_store(Run& r, const Args& a) {
    // An absent key is a failure of its own, so whatever get() gives for a missing key cannot pass
    // as a stored value.
    if (!r.store->has(a[0])) return r.expect(false, "expected store \"" + a[0] + "\" = " + a[1] + ", but it is absent");
    const int value = r.store->get(a[0]);
    r.expect(value == whole(a[1]), "expected store \"" + a[0] + "\" = " + a[1] + ", got " + std::to_string(value));
}

void expect_absent(Run& r, const Args& a) {
    // The message is built before the verdict is known, so get() runs here even when the key is
    // absent.
    r.expect(!r.store->has(a[0]),
             "expected store \"" + a[0] + "\" absent, got " + std::to_string(r.store->get(a[0])));
}

void expect_saves(Run& r, const Args& a) {
    // Counts calls of save(), not changed values: setting a key without saving leaves the number
    // as it was.
    r.expect(r.store->saves() == whole(a[0]),
             "expected " + a[0] + " writes of the store to storage, got " + std::to_string(r.store->saves()));
}

void expect_loads(Run& r, const Args& a) {
    // The total must match exactly, so each load earlier in the scenario has to be included in the
    // number.
    r.expect(r.loads == whole(a[0]), "expected " + a[0] + " scene loads since start, got " + std::to_string(r.loads));
}

}  // namespace

StepRows store_expectations() {
    return {
        {"expect clock <factor>", expect_clock},
        {"expect scene <scene>", expect_scene},
        {"expect level <int>", expect_level},
        {"expect store <key> <int>", expect_store},
        {"expect absent <key>", expect_absent},
        {"expect saves <n>", expect_saves},
        {"expect loads <n>", expect_loads},
    };
}

}  // namespace busline::sim
