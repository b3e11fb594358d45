/*
 * Lets a frame be drawn into a texture of its own size and then stretches it over the framebuffer
 * that was bound before. A frame runs begin, the drawing, then present; begin notes the
 * framebuffer to return to and present relies on it. The texture and depth buffer are kept from
 * frame to frame and rebuilt when the size changes. Every call, the destructor included, needs the
 * GL context current.
 */
#include "engine/render/scaled_target.hpp"

#include "engine/render/gl.hpp"
#include "engine/render/shader_programs.hpp"

namespace engine {

ScaledTarget::ScaledTarget(const ShaderPrograms& programs) : programs_(programs) {
    glGenVertexArrays(1, &empty_vertex_array_);
}

ScaledTarget::~ScaledTarget() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteVertexArrays(1, &empty_vertex_array_);
}

void ScaledTarget::begin(int width, int height) {
    // Asked before anything is bound here, so the frame returns to an offscreen framebuffer as
    // well as to a window. A second begin without a present between would note this target itself.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen_);
    if (width != width_ || height != height_) {
        // glTexStorage2D fixes a texture's size for good, so a new size needs new objects. GL
        // ignores deleting the name 0.
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
        // The default minifying filter expects mipmaps, and this texture has a single level.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        width_ = width;
        height_ = height;
    }
    // Outside the branch, since an unchanged size has bound nothing yet. The viewport is left to
    // the caller.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void ScaledTarget::present(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen_));
    glViewport(0, 0, width, height);
    // State left over from the scene could clip, reject or blend the copy. It is not restored
    // afterwards, so later drawing must set what it needs.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(programs_.present.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glBindVertexArray(empty_vertex_array_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Not left bound while the next frame draws into it: WebGL refuses a texture read and written.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace engine
