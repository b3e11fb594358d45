#include "engine/render/offscreen.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <GLFW/glfw3.h>

#include "engine/render/gl.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

/// GLFW stays initialised from the first target to the end of the process: closing its display
/// connection in between lets an X server that resets on its last client (Xvfb does) refuse the
/// next one.
bool glfw_ready = false;

std::string glfw_error() {
    const char* description = nullptr;
    glfwGetError(&description);
    return description ? description : "unknown reason";
}

GLFWwindow* open_hidden_window(int width, int height, std::string& error) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    if (GLFWwindow* window = glfwCreateWindow(width, height, "Busline offscreen", nullptr, nullptr)) return window;
    const std::string native = glfw_error();
    // Some X servers (Xvfb among them) offer GLES only through EGL.
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    if (GLFWwindow* window = glfwCreateWindow(width, height, "Busline offscreen", nullptr, nullptr)) return window;
    error = "no OpenGL ES 3.0 context: native: " + native + "; EGL: " + glfw_error();
    return nullptr;
}

}  // namespace

std::unique_ptr<Offscreen> Offscreen::create(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "offscreen size must be positive";
        return nullptr;
    }
    if (!glfw_ready) {
        if (glfwInit() != GLFW_TRUE) {
            error = "no display (is DISPLAY set, or run under xvfb-run?): " + glfw_error();
            return nullptr;
        }
        glfw_ready = true;
        // Ends the driver's threads before exit, rather than racing them.
        std::atexit(glfwTerminate);
    }
    // The frame is drawn into the framebuffer made below, never into the window's own buffers:
    // a pixel of them is enough, and spares a frame's worth of colour and depth.
    GLFWwindow* window = open_hidden_window(1, 1, error);
    if (!window) return nullptr;
    std::unique_ptr<Offscreen> target(new Offscreen(window, width, height));
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is incomplete";
        return nullptr;
    }
    return target;
}

Offscreen::Offscreen(GLFWwindow* window, int width, int height) : window_(window), width_(width), height_(height) {
    glfwMakeContextCurrent(window_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

Offscreen::~Offscreen() {
    glfwMakeContextCurrent(window_);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(window_);
}

void Offscreen::bind() {
    glfwMakeContextCurrent(window_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void Offscreen::end_frame() { glFinish(); }

std::vector<std::uint8_t> Offscreen::read_pixels() {
    bind();
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads bottom row first: turned over in place.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * row));
    return pixels;
}

bool write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
               std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        error = "write_png: " + std::to_string(rgba.size()) + " bytes do not make a " + std::to_string(width) +
                "×" + std::to_string(height) + " RGBA image";
        return false;
    }
    // Encoded in memory first, then written with every step checked: stb's own file writer
    // reports nothing when the disk fills up, and leaves a cut-off image that looks written.
    std::vector<unsigned char> png;
    const auto append = [](void* to, void* data, int size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        static_cast<std::vector<unsigned char>*>(to)->insert(static_cast<std::vector<unsigned char>*>(to)->end(),
                                                             bytes, bytes + size);
    };
    if (stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) == 0) {
        error = "write_png: cannot encode a " + std::to_string(width) + "×" + std::to_string(height) + " image";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "write_png: cannot write '" + path + "' (" + std::strerror(errno) + ")";
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size() && std::fflush(file) == 0;
    const int write_errno = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    error = "write_png: cannot write '" + path + "' (" + std::strerror(written ? errno : write_errno) + ")";
    // A cut-off image is no image: one left behind would pass for the shot.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    return false;
}

}  // namespace engine
