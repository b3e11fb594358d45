#pragma once
/// A frame drawn smaller than the screen: a colour texture and a depth buffer the 3-D view is
/// drawn into, then stretched over the screen's framebuffer with linear filtering. A textured
/// triangle rather than glBlitFramebuffer, which may not write into a multisampled screen.

namespace engine {

struct ShaderPrograms;

class ScaledTarget {
public:
    /// Needs a current GLES 3.0 context and `programs`, which must outlive the target.
    explicit ScaledTarget(const ShaderPrograms& programs);
    ~ScaledTarget();
    ScaledTarget(const ScaledTarget&) = delete;
    ScaledTarget& operator=(const ScaledTarget&) = delete;

    /// Binds a `width` × `height` framebuffer to draw into (made or remade at that size), after
    /// noting the framebuffer bound before, which `present` draws into.
    void begin(int width, int height);
    /// Stretches what was drawn over the whole `width` × `height` framebuffer bound before
    /// `begin`, and leaves that bound.
    void present(int width, int height);

private:
    const ShaderPrograms& programs_;
    unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0, empty_vertex_array_ = 0;
    int width_ = 0, height_ = 0;
    int screen_ = 0;
};

}  // namespace engine
