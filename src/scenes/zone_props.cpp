/*
 * Builds the visible props of stops, road-rule zones and hazards as children of the volume they
 * are given, so their positions are local to it. The dress functions choose a mesh by tag, fetch
 * it through a cache keyed by string, and hang it on a new child drawn with one common material.
 * Across the road, places are measured from the kerb; along it, a stop's bay and door are measured
 * from where the held bus stands.
 */
#include "src/scenes/zone_props.hpp"

#include <map>

#include "engine/render/scene_view.hpp"
#include "src/scenes/props.hpp"
#include "src/world/props.hpp"
#include "src/world/vehicles.hpp"
#include "src/world/water_surface.hpp"

namespace busline::scenes {

namespace {

using engine::GameObject;

/// The props' meshes, made once and shared by every level that shows them.
template <class Make>
const MeshRef& shared(const std::string& key, Make make) {
    // A static in a template exists once per type of Make: each lambda has its own map, while
    // plain functions of the same type share one.
    static std::map<std::string, MeshRef> made;
    auto it = made.find(key);
    // The mesh is built only when its key is missing; on a hit, make is not run.
    if (it == made.end()) it = made.emplace(key, std::make_shared<const engine::MeshData>(make())).first;
    // Map nodes stay put when others are added, so the returned reference remains valid.
    return it->second;
}

GameObject& prop(GameObject& parent, std::string name, glm::vec3 at, const MeshRef& mesh) {
    auto& object = parent.add_child(std::move(name));
    object.transform().local_position = at;
    add_mesh(object, mesh, world_paint());
    return object;
}

// With middle 2 and width 8 the kerb is at x = 6, which puts a shelter at 6.8 and a roadside sign
// at 7.5.
float kerb(const AcrossRoad& site) { return site.middle + site.width * 0.5f; }

/// The middle of a bus held by a stop's volume `depth` deep: its front on the volume's near face.
float held_bus_middle(float depth) { return -depth * 0.5f - world::bus_length * 0.5f; }

}  // namespace

const engine::MaterialRef& world_paint() {
    // Made on the first call; a change to it shows on every prop at once.
    static const engine::MaterialRef material = paint("WorldPaint", {1.0f, 1.0f, 1.0f, 1.0f});
    return material;
}

glm::vec3 held_bus_door(float depth) {
    // With depth 4 the near face is at z = -2 and the bus's middle half a bus length behind it;
    // the door's centre is offset from that middle.
    return {world::bus_width * 0.5f, 0.0f, held_bus_middle(depth) + (world::bus_door_from + world::bus_door_to) * 0.5f};
}

void dress_stop(GameObject& stop, const std::string& shelter_name, const std::string& bay_name, const AcrossRoad& site,
                float depth, float shelter_z) {
    prop(stop, shelter_name, {kerb(site) + 0.8f, 0.0f, shelter_z}, shared("stop", world::bus_stop));
    // A metre to spare at either end, as a driver would see it.
    prop(stop, bay_name, {0.0f, 0.0f, held_bus_middle(depth)},
         shared("bay", [] { return world::bus_bay(world::bus_length + 2.0f); }));
}

// An unknown tag adds nothing. Fuel and toll keys include their dimensions, so differing sizes get
// their own meshes.
void dress_zone(GameObject& volume, std::string_view tag, const AcrossRoad& site, float depth) {
    const std::string name = volume.name() + "Prop";
    const glm::vec3 roadside{kerb(site) + 1.5f, 0.0f, 0.0f};
    if (tag == "speedLimit")
        prop(volume, name, roadside, shared("limit80", [] { return world::speed_limit_sign(80); }));
    else if (tag == "motorwayExit")
        prop(volume, name, roadside, shared("end", world::end_of_limit_sign));
    else if (tag == "speedcheck")
        prop(volume, name, roadside, shared("camera", [] { return world::speed_camera(40.0f); }));
    else if (tag == "refuelpoint")
        prop(volume, name, {kerb(site) + 0.5f, 0.0f, 0.0f},
             shared("fuel" + std::to_string(depth), [depth] { return world::fuel_station(depth); }));
    else if (tag == "tollplaza" || tag == "tollplaza2")
        prop(volume, name, {},
             shared("toll" + std::to_string(site.width) + "/" + std::to_string(site.middle),
                    [site] { return world::toll_plaza(site.width, site.middle); }));
}

void dress_hazard(GameObject& volume, std::string_view tag, glm::vec3 size) {
    const std::string name = volume.name() + "Prop";
    if (tag == "people1") {
        prop(volume, name, {}, shared("zebra", [size] { return world::crossing_beacons(size.x); }));
    } else if (tag == "water") {
        prop(volume, name, {}, shared("pond", [size] { return world::pond_rim(size.x); }));
        static const engine::MaterialRef water = [] {
            auto material = engine::make_material("Water", engine::find_shader("Transparent/Diffuse"));
            material->color = {0.2f, 0.45f, 0.65f, 0.82f};
            return material;
        }();
        // The water is a separate child because it needs its own transparent material and the
        // component that animates it.
        auto& surface = volume.add_child(volume.name() + "Surface");
        add_mesh(surface, shared("water", [size] { return world::water_surface(size.x); }), water);
        surface.add_component<world::WaterSurface>();
    } else if (tag == "failedddd") {
        prop(volume, name, {}, shared("works", [size] { return world::road_works(size.x); }));
    } else if (tag == "stand") {
        prop(volume, name, {}, shared("parking", [size] { return world::parking_bay(size.x, size.z); }));
    }
}

const MeshRef& guidance_arrow_mesh() { return shared("arrow", world::guidance_arrow); }

void dress_detour(GameObject& path7) { prop(path7, "DetourSign", {}, shared("detour", world::detour_sign)); }

}  // namespace busline::scenes
