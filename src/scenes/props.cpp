/*
 * Builds each stock shape the first time it is asked for and keeps it until the program ends, and
 * fits objects with the components that draw a mesh in a material.
 */
#include "src/scenes/props.hpp"

#include "engine/render/scene_view.hpp"
#include "src/world/props.hpp"
#include "src/world/vehicles.hpp"

namespace busline::scenes {

namespace {

MeshRef share(engine::MeshData data) { return std::make_shared<const engine::MeshData>(std::move(data)); }

}  // namespace

// The static holds its own reference, so the box still has an owner after the upload that add_mesh
// asks for, and later callers get the same mesh.
const MeshRef& unit_box_mesh() {
    static const MeshRef mesh = share(engine::make_box({1.0f, 1.0f, 1.0f}));
    return mesh;
}
const MeshRef& bus_mesh() {
    static const MeshRef mesh = share(world::standing_bus(world::BusShape::city, glm::vec4(1.0f)));
    return mesh;
}
const MeshRef& barrier_mesh() {
    static const MeshRef mesh = share(world::barrier_arm());
    return mesh;
}
const MeshRef& barrier_post_mesh() {
    static const MeshRef mesh = share(world::barrier_post());
    return mesh;
}

const MeshRef& sphere_mesh() {
    static const MeshRef mesh = share(engine::make_sphere(24, 12));
    return mesh;
}

void add_mesh(engine::GameObject& object, const MeshRef& mesh, engine::MaterialRef material) {
    auto& filter = object.add_component<engine::MeshFilter>();
    filter.mesh = mesh;
    // The scenes only draw their meshes: a mesh made for this object alone need not stay in
    // memory once it is on the GPU.
    filter.upload_only = true;
    auto* renderer = object.get_component<engine::Renderer>();
    if (!renderer) renderer = &object.add_component<engine::Renderer>();
    // Materials already on the renderer win: the one passed in is then dropped, so set a special
    // look before calling.
    if (renderer->materials.empty()) renderer->materials = {std::move(material)};
}

// Callers drawing many objects alike keep the result in a static, as the barrier arm and post do,
// to share one material.
engine::MaterialRef paint(const char* name, engine::Color color) {
    auto material = engine::make_material(name);
    material->color = color;
    return material;
}

}  // namespace busline::scenes
