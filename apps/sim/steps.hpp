#pragma once
/// The scenario language: rows of a pattern and the function that carries the step out. Each
/// domain keeps its rows in its own file; `step_table` puts them together in the order of
/// docs/scenarios.md. A new domain is a new file with its rows function, declared here and named
/// in `step_table`.

#include <vector>

#include "apps/sim/run.hpp"

namespace busline::sim {

struct StepRow {
    /// The step's pattern, as scenario.hpp describes them.
    const char* pattern;
    void (*carry_out)(Run&, const Args&);
};

using StepRows = std::vector<StepRow>;

/// What a scenario does: start, restart, taps, waits, the bus, contacts, adverts (steps.cpp).
StepRows action_steps();
/// Held input: buttons pressed until released, keys held, numbered fingers (hold_steps.cpp).
StepRows hold_steps();
/// Widgets: shown, texts, fills, tints, pictures, buttons, the overlay (expect_ui.cpp).
StepRows ui_expectations();
/// The clock, the scene, the level, the store and its writes, scene loads (expect_store.cpp).
StepRows store_expectations();
/// The bus and its vehicle package (expect_physics.cpp).
StepRows physics_expectations();
/// What the player's view shows: an object seen, the camera clear of solids (expect_camera.cpp).
StepRows camera_expectations();
/// The audio pause and what each sound adds to the mix (expect_audio.cpp).
StepRows audio_expectations();
/// Objects in the world: transforms, components, materials, lights, sky, animation (expect_objects.cpp).
StepRows object_expectations();
/// What the game asked of the platform, and the log (expect_platform.cpp).
StepRows platform_expectations();
/// The route guide as the chase view shows it (expect_guide.cpp).
StepRows guide_expectations();

/// Every row of every domain, in the order of docs/scenarios.md.
const StepRows& step_table();

}  // namespace busline::sim
