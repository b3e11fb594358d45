#include "src/platform/haptics.hpp"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Where the browser has no vibration (or the player has not touched the page yet), nothing.
EM_JS(void, vibrate_device, (int milliseconds), {
    if (navigator.vibrate) navigator.vibrate(milliseconds);
});
#endif

namespace busline {

namespace {

int counts[3] = {0, 0, 0};

/// A crash is felt longer than a fine; a knock from a brief tap to nearly a fine's length.
int milliseconds_of(Buzz kind, float strength) {
    switch (kind) {
        case Buzz::crash: return 250;
        case Buzz::fine: return 80;
        case Buzz::knock: return 15 + static_cast<int>(60.0f * std::clamp(strength, 0.0f, 1.0f));
    }
    return 0;
}

}  // namespace

void buzz(Buzz kind, float strength) {
    ++counts[static_cast<int>(kind)];
#ifdef __EMSCRIPTEN__
    vibrate_device(milliseconds_of(kind, strength));
#else
    (void)milliseconds_of;
    (void)strength;
#endif
}

int buzzes(Buzz kind) { return counts[static_cast<int>(kind)]; }

}  // namespace busline
