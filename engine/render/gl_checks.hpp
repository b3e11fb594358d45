#pragma once
/// GL errors looked for after each pass of a frame in builds that test or debug (the build
/// defines BUSLINE_GL_CHECKS), where a pass that leaves one fails loudly with its name; in a
/// player's build nothing is asked of the driver, which answers glGetError only after it has
/// drawn everything queued.

#include <stdexcept>

namespace engine {

/// A GL error found after a pass.
class GlError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// Throws GlError naming `pass` and the error if the GL has one to report; clears every error.
void check_gl(const char* pass);

}  // namespace engine
