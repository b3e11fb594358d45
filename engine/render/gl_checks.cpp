#include "engine/render/gl_checks.hpp"

#include <string>

#include "engine/render/gl.hpp"

namespace engine {

#ifdef BUSLINE_GL_CHECKS
namespace {

const char* error_name(GLenum error) {
    switch (error) {
        case GL_INVALID_ENUM: return "an invalid enum";
        case GL_INVALID_VALUE: return "an invalid value";
        case GL_INVALID_OPERATION: return "an invalid operation";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "an incomplete framebuffer";
        case GL_OUT_OF_MEMORY: return "no memory left";
        default: return "an unknown error";
    }
}

}  // namespace

void check_gl(const char* pass) {
    const GLenum first = glGetError();
    if (first == GL_NO_ERROR) return;
    // The GL may hold several errors; one report, and none left for the next pass.
    while (glGetError() != GL_NO_ERROR) {
    }
    throw GlError(std::string("GL error, ") + error_name(first) + ", " + pass);
}
#else
void check_gl(const char*) {}
#endif

}  // namespace engine
