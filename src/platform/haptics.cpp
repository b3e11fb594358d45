#include "src/platform/haptics.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Where the browser has no vibration (or the player has not touched the page yet), nothing.
EM_JS(void, vibrate_device, (int milliseconds), {
    if (navigator.vibrate) navigator.vibrate(milliseconds);
});
#endif

namespace busline {

namespace {

int counts[2] = {0, 0};

/// A crash is felt longer than a fine.
int milliseconds_of(Buzz kind) { return kind == Buzz::crash ? 250 : 80; }

}  // namespace

void buzz(Buzz kind) {
    ++counts[static_cast<int>(kind)];
#ifdef __EMSCRIPTEN__
    vibrate_device(milliseconds_of(kind));
#else
    (void)milliseconds_of;
#endif
}

int buzzes(Buzz kind) { return counts[static_cast<int>(kind)]; }

}  // namespace busline
