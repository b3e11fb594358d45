/*
 * Looks shaders up in a fixed table and textures in a process-wide library that grows by one entry
 * for each new name, so equal names share one object.
 */
#include "engine/render/material.hpp"

#include <map>

namespace engine {

const Shader* find_shader(std::string_view name) {
    static const Shader built_in[] = {
        {"Diffuse", false},
        {"Transparent/Diffuse", true},
        {"Skybox", false},
    };
    for (const Shader& shader : built_in)
        if (shader.name == name) return &shader;
    return nullptr;
}

std::shared_ptr<Texture> texture(std::string_view name) {
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> library;
    // The transparent comparator std::less<> lets this search take the string_view without
    // building a string.
    auto it = library.find(name);
    if (it != library.end()) return it->second;
    auto made = std::make_shared<Texture>(Texture{std::string(name)});
    library.emplace(std::string(name), made);
    return made;
}

}  // namespace engine
