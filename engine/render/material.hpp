#pragma once
/// What surfaces are drawn with: shaders looked up by name, textures by name, and materials.
/// Materials are shared: every renderer holding one sees each change made to it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/widgets.hpp"

namespace engine {

/// A built-in shader. Only its name and whether it blends see-through matter to the game.
struct Shader {
    std::string name;
    bool see_through = false;
};

/// The built-in shaders: "Diffuse" (opaque) and "Transparent/Diffuse" (alpha-blended), plus
/// "Skybox" for sky materials. Null for an unknown name.
const Shader* find_shader(std::string_view name);

/// A texture known by name; the renderer makes its pixels.
struct Texture {
    std::string name;
    int width = 256;
    int height = 256;
    /// Smaller copies for where it is seen far off and small. One only ever seen close up (a
    /// sky's points of light: two pixels a texel) does without them, and takes a quarter less memory.
    bool mipmaps = true;
};

/// The one texture called `name`, made on first use.
std::shared_ptr<Texture> texture(std::string_view name);

class Material {
public:
    explicit Material(std::string name, const Shader* shader = find_shader("Diffuse"))
        : name(std::move(name)), shader(shader) {}

    std::string name;
    const Shader* shader;
    Color color;
    std::shared_ptr<Texture> main_texture;
    /// Light the surface gives off itself, added whatever lights it: lamps, lit windows, brake
    /// lights. Alpha unused.
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};
    /// The emission shows only as much as the scene's night lights are on.
    bool glows_at_night = false;
    /// Not drawn at all while the night lights are off: by day it shows just what lies under it
    /// (a glowing pane over the wall it lights), and a weak phone would pay for it for nothing.
    bool only_at_night = false;
    /// Both sides of each face are drawn: a thin sheet seen from either side costs one face,
    /// not two turned apart. The back is lit as the front is.
    bool double_sided = false;
};

using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef make_material(std::string name, const Shader* shader = find_shader("Diffuse")) {
    return std::make_shared<Material>(std::move(name), shader);
}

}  // namespace engine
