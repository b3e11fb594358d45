#include "src/scenes/menu_backdrop.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/scene_view.hpp"
#include "src/gameplay/saved_keys.hpp"
#include "src/scenes/bus_rig.hpp"
#include "src/scenes/props.hpp"
#include "src/scenes/world_builder.hpp"
#include "src/world/vehicles.hpp"

namespace busline::scenes {

namespace {

/// The town's middle: well behind the garage's camera, which looks the other way.
constexpr glm::vec2 town{-400.0f, -400.0f};
/// The street blocks' size, and how far the streets run on past the last block.
constexpr float block = 70.0f, run_on = 120.0f;
/// Where the bus stands: at the kerb of the middle street, heading toward the camera's end.
constexpr glm::vec2 bus_at = town + glm::vec2(-2.0f, 12.0f);
/// The camera's rail down the other lane, from and to, both looking at the same point up the
/// street's left side: the bus stands to the right of the menu's buttons.
constexpr glm::vec3 rail_from{town.x + 1.0f, 2.2f, town.y - 6.0f}, rail_to{town.x + 1.0f, 2.6f, town.y + 1.0f};
constexpr glm::vec3 look_at{town.x - 24.0f, 2.6f, town.y + 24.0f};
/// The garage's buses.
constexpr int bus_count = 4;
/// Seconds for one glide from end to end.
constexpr float glide_seconds = 24.0f;

glm::quat looking(glm::vec3 from) { return glm::quatLookAtLH(glm::normalize(look_at - from), glm::vec3(0, 1, 0)); }

/// Glides its object to and fro along the rail, easing at both ends, on the unscaled clock; the
/// street shows while its camera does, and is gone from the garage's view.
class MenuCameraRail : public engine::Component {
public:
    explicit MenuCameraRail(engine::GameObject& street) : street_(street) {}
    void on_enable() override {
        if (street_) street_->set_active(true);
    }
    void on_disable() override {
        if (street_) street_->set_active(false);
    }
    void update() override {
        t_ = std::fmod(t_ + static_cast<float>(engine().clock().unscaled_delta_time()) / glide_seconds, 2.0f);
        const float there = t_ < 1.0f ? t_ : 2.0f - t_;
        const float eased = there * there * (3.0f - 2.0f * there);
        const glm::vec3 at = glm::mix(rail_from, rail_to, eased);
        transform().local_position = at;
        transform().local_rotation = looking(at);
    }

private:
    engine::Ref<engine::GameObject> street_;
    float t_ = 0.0f;
};

world::WorldPlan town_plan() {
    world::WorldPlan plan;
    for (int k = -1; k <= 1; ++k) {
        const float offset = block * static_cast<float>(k);
        const float reach = block + run_on;
        plan.roads.push_back({"MenuStreet" + std::to_string(k + 2), 8.0f,
                              {town + glm::vec2(offset, -reach), town + glm::vec2(offset, reach)}});
        plan.roads.push_back({"MenuAvenue" + std::to_string(k + 2), 8.0f,
                              {town + glm::vec2(-reach, offset), town + glm::vec2(reach, offset)}});
    }
    // The bus's lane is a route's: no barrier stands in it. Where the bus stands is the route, so
    // that no car parks there and the scenery traffic drives the blocks in view of it, and a
    // loop's too, so that no car drives through the bus.
    plan.routes.push_back({bus_at + glm::vec2(0.0f, 30.0f), bus_at - glm::vec2(0.0f, 30.0f)});
    plan.route = {bus_at + glm::vec2(0.0f, 7.0f), bus_at - glm::vec2(0.0f, 7.0f)};
    plan.traffic.push_back(plan.route);
    plan.environment = zo_EName::Forest;
    plan.seed = 2024u;
    plan.crowd = 8.0f;
    return plan;
}

}  // namespace

void build_menu_backdrop(engine::Engine& engine, engine::GameObject& camera) {
    auto& root = engine.create_object("MenuTown");
    auto& sun = root.add_child("MenuSun");
    sun.transform().local_rotation = glm::quatLookAtLH(glm::normalize(glm::vec3(-0.5f, -0.7f, 0.4f)), glm::vec3(0, 1, 0));
    sun.add_component<engine::Light>().intensity = 1.05f;

    world::GeneratedWorld generated = world::generate_world(town_plan());
    WorldDressing dressing;
    dressing.road = engine::make_material("MenuRoad");
    dressing.road->main_texture = engine::texture("road_surface");
    dressing.road_sides = engine::make_material("MenuRoadSides");
    dressing.road_sides->main_texture = engine::texture("forest_ground");
    for (world::StretchSurface& stretch : generated.stretches)
        add_mesh(root.add_child("MenuRoadSurface"), std::make_shared<const engine::MeshData>(std::move(stretch.mesh)), dressing.road);
    add_pieces(root, generated.pieces, dressing, false);
    add_pieces(root, generated.scenery, dressing, false);
    people_the_streets(root, generated);
    drive_the_streets(root, generated);

    // The bus the player drives, standing at the kerb in its livery.
    const world::BusShape shape = bus_shape(keys::saved_bus_index(engine.store(), keys::SelectedPlayer, bus_count));
    auto& bus = root.add_child("MenuBus");
    bus.transform().local_position = {bus_at.x, 0.0f, bus_at.y};
    bus.transform().local_rotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    add_mesh(bus, std::make_shared<const engine::MeshData>(world::standing_bus(shape, bus_livery(shape))),
             paint("MenuBus", {1.0f, 1.0f, 1.0f, 1.0f}));

    camera.transform().local_position = rail_from;
    camera.transform().local_rotation = looking(rail_from);
    camera.add_component<MenuCameraRail>(root);
}

}  // namespace busline::scenes
