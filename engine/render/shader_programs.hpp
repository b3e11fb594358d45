#pragma once
/// The renderer's GLSL ES 3.00 programs, built once for the life of the GL context: the lit
/// program (sun, ambient, lamps, fog; a shadow map's lookup only where the map is drawn), the
/// depth-only program of the shadow map, the sky's gradient, the plain program for the sky's own
/// things and blob shadows, and the interface's rounded boxes and text.

namespace engine {

/// Point and spot lights drawn at once; the ones nearest the camera are chosen.
constexpr int max_lamps = 8;

struct ShaderPrograms {
    /// Needs a current GLES 3.0 context; `shadow_map` builds the depth program and the lit
    /// program's shadow lookup.
    explicit ShaderPrograms(bool shadow_map);
    ~ShaderPrograms();
    ShaderPrograms(const ShaderPrograms&) = delete;
    ShaderPrograms& operator=(const ShaderPrograms&) = delete;

    unsigned lit = 0, sky = 0, ui = 0, plain = 0, depth = 0;
};

/// The location of `program`'s uniform `name` (−1 where the program has none).
int uniform_at(unsigned program, const char* name);

}  // namespace engine
