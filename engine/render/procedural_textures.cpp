/*
 * Keeps a registry of texture makers by name, and supplies the noise and texel loops to write them
 * with. A lookup runs the maker at once and stores no result, so asking twice paints twice. Colour
 * images all pass through paint_rgba, which paint wraps with an alpha of 1; grain layers
 * value_noise, which in turn blends lattice_hash values. The noise depends on its arguments alone,
 * which keeps it repeatable.
 */
#include "engine/render/procedural_textures.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {
namespace {

/// White, opaque in the middle and clear at the rim, softly: blob shadows, pools of light.
glm::vec4 soft_spot(float u, float v, int, int) {
    // Doubled so that r is 1 at the middle of each edge; the corners lie beyond it and come out
    // clear.
    const float r = glm::length(glm::vec2(u, v) - 0.5f) * 2.0f;
    // Opaque up to r = 0.2 and clear from r = 1; halfway, at 0.6, alpha is 0.5.
    const float a = 1.0f - glm::smoothstep(0.2f, 1.0f, r);
    return {1.0f, 1.0f, 1.0f, a};
}

// The map is built on first use, so a texture can be registered even during static initialisation.
// The transparent comparison lets find() take a string_view without making a string.
std::map<std::string, TextureMaker, std::less<>>& makers() {
    static std::map<std::string, TextureMaker, std::less<>> registered{
        {"soft_spot", [](int width, int height) { return paint_rgba(width, height, soft_spot); }},
    };
    return registered;
}

}  // namespace

void register_texture(std::string name, TextureMaker maker) { makers()[std::move(name)] = std::move(maker); }

std::optional<RgbaImage> procedural_texture(std::string_view name, int width, int height) {
    const auto it = makers().find(name);
    if (it == makers().end()) return std::nullopt;
    return it->second(std::max(width, 1), std::max(height, 1));
}

float lattice_hash(int x, int y, std::uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so negative coordinates and large products are well
    // defined.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // A float holds 24-bit integers exactly, so both 0 and 1 can be reached and nothing goes past
    // them.
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

float value_noise(float x, float y, int period, std::uint32_t seed) {
    // floor, not a plain cast, keeps cells even below zero: x = -0.25 belongs to cell -1 with fx =
    // 0.75.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const auto at = [&](int ix, int iy) {
        // The remainder of a negative number is negative in C++, hence the second step: with
        // period 4, -1 becomes 3. The period must be above 0.
        return lattice_hash(((ix % period) + period) % period, ((iy % period) + period) % period, seed);
    };
    // The curve is flat at 0 and 1, so neighbouring cells meet without a crease.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = glm::mix(at(x0, y0), at(x0 + 1, y0), sx);
    const float bottom = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
    return glm::mix(top, bottom, sy);
}

float grain(float u, float v, std::uint32_t seed) {
    // Each layer's period equals its scale, so all of them tile over 0..1, and the weights add up
    // to 1, which keeps the sum in range.
    return 0.35f * value_noise(u * 64, v * 64, 64, seed) + 0.35f * value_noise(u * 16, v * 16, 16, seed + 1) +
           0.3f * value_noise(u * 4, v * 4, 4, seed + 2);
}

RgbaImage paint(int width, int height, const std::function<glm::vec3(float u, float v)>& shade) {
    return paint_rgba(width, height, [&](float u, float v, int, int) { return glm::vec4(shade(u, v), 1.0f); });
}

RgbaImage paint_rgba(int width, int height, const std::function<glm::vec4(float u, float v, int x, int y)>& shade) {
    RgbaImage image{width, height, 4, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            // Clamped before the conversion, as a value outside 0..1 would not fit a byte; 0.5 is
            // stored as 128.
            const glm::vec4 c = glm::clamp(shade(u, v, x, y), 0.0f, 1.0f);
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(std::lround(c[i] * 255.0f));
        }
    return image;
}

RgbaImage paint_alpha(int width, int height, const std::function<float(int x, int y)>& shade) {
    // One byte a texel, so the index below has no factor of 4: in an image 8 wide, x = 3, y = 2 is
    // byte 19.
    RgbaImage image{width, height, 1, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.rgba[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>(std::lround(std::clamp(shade(x, y), 0.0f, 1.0f) * 255.0f));
    return image;
}

}  // namespace engine
