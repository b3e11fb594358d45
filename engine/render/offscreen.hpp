#pragma once
/// A GLES 3.0 context on a hidden GLFW window with a framebuffer object to draw into, for tests,
/// benchmarks and screenshots; and PNG writing. Needs a display (X11 or Xvfb): without one,
/// `create` reports why instead of failing hard.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GLFWwindow;

namespace engine {

class Offscreen {
public:
    /// A current GLES 3.0 context with a `width` × `height` colour and depth framebuffer bound.
    /// Null with `error` set when no display or context can be had.
    static std::unique_ptr<Offscreen> create(int width, int height, std::string& error);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    /// Makes the context current and binds the framebuffer again.
    void bind();
    /// Ends a frame: waits until the GL has drawn it, as a window's buffer swap does. Nothing
    /// swaps buffers here, and a driver left to run ahead queues frame after frame: Mesa's
    /// software GL keeps every queued frame's commands, hundreds of megabytes for a town.
    void end_frame();
    /// The framebuffer's pixels as RGBA8, rows from the top (GL hands them out from the bottom).
    std::vector<std::uint8_t> read_pixels();

private:
    Offscreen(GLFWwindow* window, int width, int height);

    GLFWwindow* window_;
    int width_, height_;
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    unsigned depth_ = 0;
};

/// Writes RGBA8 rows (top first) as a PNG file; false with `error` set on failure.
bool write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
               std::string& error);

}  // namespace engine
