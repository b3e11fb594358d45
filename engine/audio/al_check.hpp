#pragma once
/// Looks at OpenAL's error state after each step of the audio. Checked builds (debug, and every
/// build with the tests) throw at once with the step's name, so a wrong call shows where it
/// was made; other builds report the first failure once and let the audio fall silent.

namespace engine {

/// True when the last OpenAL calls went well; otherwise throws (checked builds) or logs once
/// and returns false.
bool al_ok(const char* step);

}  // namespace engine
