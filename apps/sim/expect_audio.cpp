// Expectations on the sound: the audio pause and what each source adds to the mix.

#include <cmath>
#include <string>

#include "apps/sim/steps.hpp"

namespace busline::sim {

namespace {

// Both pause checks read r.engine only once running() holds; otherwise they end without a verdict
// of their own.
void expect_audio_paused(Run& r, const Args&) {
    if (r.running()) r.expect(r.engine->audio_paused(), "expected the audio paused, but it plays");
}

void expect_audio_playing(Run& r, const Args&) {
    if (r.running()) r.expect(!r.engine->audio_paused(), "expected the audio playing, but it is paused");
}

void expect_audio_level(Run& r, const Args& a, bool above) {
    if (!r.running()) return;
    // An empty result means no source goes by that name, which is a failure in itself and not the
    // same as silence.
    const auto level = r.engine->audio().level_db(a[0]);
    if (!level) return r.fail("no sound source named '" + a[0] + "'");
    const double bound = std::stod(a[1]);
    // Both comparisons are strict, so a level exactly on the bound satisfies neither step. A level
    // of minus infinity is below every finite bound and is printed as silence, since number_text
    // is meant for finite levels.
    r.expect(above ? *level > bound : *level < bound,
             "expected " + a[0] + " " + (above ? "above " : "below ") + a[1] + " dB, got " +
                 (std::isinf(*level) ? std::string("silence") : number_text(*level) + " dB"));
}
void expect_audio_above(Run& r, const Args& a) { expect_audio_level(r, a, true); }
void expect_audio_below(Run& r, const Args& a) { expect_audio_level(r, a, false); }

}  // namespace

StepRows audio_expectations() {
    return {
        {"expect audio paused", expect_audio_paused},
        {"expect audio playing", expect_audio_playing},
        {"expect audio level <object> above <number>", expect_audio_above},
        {"expect audio level <object> below <number>", expect_audio_below},
    };
}

}  // namespace busline::sim
