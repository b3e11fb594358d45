/*
 * Turns a level into a generated town and builds that into the scene. world_plan gathers the
 * roads, routes and places to keep clear, the generator works from that plan, and build_world
 * shares the result out among scene objects: asphalt, drawn pieces, colliders, lamps, people and
 * cars. Meshes are moved out of the generated world on the way, so each part of it can be used
 * only once. The dressing must be made beforehand, because its environment is dereferenced here,
 * and the road sections must already stand under "RoadNetwork" to receive their asphalt.
 */
#include "src/scenes/world_builder.hpp"

#include <cmath>
#include <string>

#include "engine/physics/collider.hpp"
#include "engine/render/scene_view.hpp"
#include "src/scenes/level_builder.hpp"
#include "src/scenes/map_marks.hpp"
#include "src/scenes/props.hpp"
#include "src/scenes/zone_props.hpp"
#include "src/world/world_kit.hpp"
#include "src/frontend/graphics_quality.hpp"
#include "src/gameplay/level_table.hpp"
#include "src/world/street_lamps.hpp"

namespace busline::scenes {

namespace {

using engine::GameObject;

// Metres kept open ahead of each level's start: at 60 km/h, about 16.7 m a second, 8000 m last
// eight minutes.
constexpr float open_line_length = 8000.0f;
/// The mission text whose briefing says the streets are busy, and how many people walk 100 m of
/// sidewalk there and elsewhere.
constexpr int busy_streets_mission = 4;
constexpr float busy_crowd = 10.0f, usual_crowd = 4.0f;

/// How much room each kind of feature needs around it, beyond the road.
world::KeepClear stop_site(const LevelFile& file, const Level& level, float at) {
    const AcrossRoad site = across(file, level, at);
    const world::LineSpot spot = world::spot_along(level.route, at);
    // The right edge of the road, in metres to the right of the lane. With a width of 8 and a
    // middle of 0 it is 4, so the circle below is centred 6.5 m to the right and reaches from 1.5
    // m left of the lane to 14.5 m right of it.
    const float kerb = site.middle + site.width * 0.5f;
    return {spot.point + world::right_of(spot.direction) * (kerb + 2.5f), 8.0f};
}

void add_zone_sites(std::vector<world::KeepClear>& sites, const LevelFile& file, const Level& level) {
    for (const RouteFeature& zone : level.zones) {
        const AcrossRoad site = across(file, level, zone.at);
        const world::LineSpot spot = world::spot_along(level.route, zone.at);
        const glm::vec2 right = world::right_of(spot.direction);
        const float kerb = site.middle + site.width * 0.5f;
        if (zone.tag == "refuelpoint") {
            // Centred beyond the kerb but wide enough to come 7 m back over the road and reach 29
            // m past the kerb.
            sites.push_back({spot.point + right * (kerb + 11.0f), 18.0f});
        } else if (zone.tag == "tollplaza" || zone.tag == "tollplaza2") {
            // A toll plaza spans the road, so its circle is centred on the road's middle, not the
            // kerb, and goes 4 m past both edges: 8 m in radius for a road 8 m wide.
            sites.push_back({spot.point + right * site.middle, site.width * 0.5f + 4.0f});
        } else {
            // Any other zone needs just a small spot at the roadside.
            sites.push_back({spot.point + right * (kerb + 1.5f), 3.0f});
            // The camera's warning sign stands 40 m before it.
            if (zone.tag == "speedcheck")
                sites.push_back({world::spot_along(level.route, zone.at - 40.0f).point + right * (kerb + 1.5f), 3.0f});
        }
    }
}

std::string chunk_name(const world::WorldPiece& piece) {
    // A minus sign is written as "m", so chunk (-3, 5) of facades is named "Chunkm3_5Facade", with
    // "Detail" added when the piece has a far mesh.
    auto part = [](int v) { return v < 0 ? "m" + std::to_string(-v) : std::to_string(v); };
    return "Chunk" + part(piece.chunk.x) + "_" + part(piece.chunk.y) + world::surface_name(piece.surface) +
           (piece.far ? "Detail" : "");
}

}  // namespace

void add_pieces(GameObject& parent, std::vector<world::WorldPiece>& pieces, const WorldDressing& dressing, bool on_map) {
    for (world::WorldPiece& piece : pieces) {
        auto& object = parent.add_child(chunk_name(piece));
        // The mesh is moved, not copied, which leaves the caller's piece without its geometry.
        add_mesh(object, std::make_shared<const engine::MeshData>(std::move(piece.mesh)),
                 surface_material(piece.surface, dressing));
        if (piece.far) {
            auto& filter = *object.get_component<engine::MeshFilter>();
            filter.far_mesh = std::make_shared<const engine::MeshData>(std::move(*piece.far));
            filter.far_from = world::far_detail_from;
        }
        if (on_map && piece.surface != world::Surface::LitWindow) show_on_map(object);
    }
}

namespace {

/// A box standing on the ground, as twelve triangles of `mesh`.
void add_solid(engine::Collider& mesh, const world::Solid& solid) {
    // size.y runs along the heading and size.x across it. Both are halved below because the
    // corners are measured from the centre.
    const glm::vec2 along = world::direction_of(solid.yaw), across{along.y, -along.x};
    const glm::vec2 l = along * (solid.size.y * 0.5f), w = across * (solid.size.x * 0.5f);
    const glm::vec2 corners[4] = {solid.centre - l - w, solid.centre + l - w, solid.centre + l + w, solid.centre - l + w};
    // Many solids share one mesh, so indices count from the vertices already in it; without this
    // offset a second box would reuse the first one's corners.
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    // The bottom ring becomes corners 0 to 3 and the top ring 4 to 7, so a top corner is its
    // bottom one plus 4.
    for (float y : {0.0f, solid.height})
        for (glm::vec2 c : corners) mesh.vertices.push_back({c.x, y, c.y});
    auto quad = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        mesh.indices.insert(mesh.indices.end(), {first + a, first + b, first + c, first + a, first + c, first + d});
    };
    // Top, bottom, then the four sides, each wound so that its face looks out of the box. The
    // modulo closes the ring: the last side uses corners 3, 0, 4 and 7.
    quad(4, 5, 6, 7);
    quad(0, 3, 2, 1);
    for (std::uint32_t i = 0; i < 4; ++i) quad(i, (i + 1) % 4, 4 + (i + 1) % 4, 4 + i);
}

/// A block raised to `height` inside the convex `outline`, closed, into `mesh`.
void add_raised(engine::Collider& mesh, const std::vector<glm::vec2>& outline, float height) {
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    const auto n = static_cast<std::uint32_t>(outline.size());
    for (float y : {0.0f, height})
        for (glm::vec2 c : outline) mesh.vertices.push_back({c.x, y, c.y});
    // Top and bottom are fans from corner 0, which cover the outline exactly only when it is
    // convex. Writing i + 1 < n instead of subtracting from the unsigned n keeps an empty outline
    // from wrapping round.
    for (std::uint32_t i = 1; i + 1 < n; ++i) {
        mesh.indices.insert(mesh.indices.end(), {first + n, first + n + i + 1, first + n + i});
        mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
    }
    // Two triangles a side, so a four-cornered kerb gives 2 + 2 + 8 = 12. The faces look outwards
    // when the outline turns from +X towards +Z, the opposite way round to the corners in
    // add_solid.
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t j = (i + 1) % n;
        mesh.indices.insert(mesh.indices.end(), {first + i, first + n + i, first + n + j, first + i, first + n + j, first + j});
    }
}

}  // namespace

world::WorldPlan world_plan(const LevelFile& file, const Level& level) {
    world::WorldPlan plan;
    plan.roads = file.roads;
    plan.environment = level.environment;
    plan.seed = level.seed;
    const LevelSetup* setup = level_setup(level.number);
    // A level without an entry in the level table gets the usual crowd.
    plan.crowd = setup && setup->mission_text == busy_streets_mission ? busy_crowd : usual_crowd;
    plan.route = level.route;
    for (const TrafficLoop& loop : level.traffic) plan.traffic.push_back(loop.points);
    // Room is kept for the routes and features of all levels, while the traffic above and the
    // crossings below come from this level alone.
    for (const Level& each : file.levels) {
        plan.routes.push_back(each.route);
        // A bus held at a speed from the start drives straight on for minutes.
        const Placement start = bus_start(file, each.number);
        const glm::vec2 from{start.position.x, start.position.z};
        plan.open_lines.push_back({from, from + world::direction_of(start.yaw) * open_line_length});
        for (const RouteFeature& stop : each.stations) plan.features.push_back(stop_site(file, each, stop.at));
        if (each.stand) plan.features.push_back(stop_site(file, each, *each.stand));
        add_zone_sites(plan.features, file, each);
        for (const RoadsideFeature& hazard : each.hazards) {
            // The result is dereferenced at once, so a hazard's tag must be one that hazard_kind
            // knows.
            const VolumeKind& kind = *hazard_kind(hazard.tag);
            const Placement at = beside(each, hazard.at, hazard.offset);
            const glm::vec2 centre{at.position.x, at.position.z};
            // Half the diagonal of the hazard's footprint covers it at any heading, with 3 m to
            // spare: a box of 6 by 8 m gives 5 + 3 = 8 m.
            plan.features.push_back({centre, 0.5f * std::hypot(kind.size.x, kind.size.z) + 3.0f});
            if (hazard.tag == "people1" && each.number == level.number)
                plan.crossings.push_back({centre, world::direction_of(at.yaw), kind.size.x});
        }
        if (each.path7) {
            const Placement at = beside(each, each.path7->at, each.path7->offset);
            plan.features.push_back({{at.position.x, at.position.z}, 3.0f});
        }
    }
    return plan;
}

engine::MaterialRef surface_material(world::Surface surface, const WorldDressing& dressing) {
    // The static materials are made on the first call and shared by every later one, so changing
    // one changes every object drawn with it.
    static const engine::MaterialRef facade = [] {
        auto material = engine::make_material("Facades");
        material->main_texture = engine::texture("facade");
        return material;
    }();
    static const engine::MaterialRef shops = [] {
        auto material = engine::make_material("ShopFronts");
        material->main_texture = engine::texture("shop_front");
        return material;
    }();
    static const engine::MaterialRef lit_windows = [] {
        auto material = engine::make_material("LitWindows");
        material->main_texture = engine::texture("facade");
        // By day a pane like the others, so not drawn; at night, as the street lamps come on, a
        // warm light.
        material->emission = {1.0f, 0.78f, 0.42f, 1.0f};
        material->glows_at_night = true;
        material->only_at_night = true;
        return material;
    }();
    switch (surface) {
        case world::Surface::Road: return dressing.road;
        case world::Surface::LitWindow: return lit_windows;
        case world::Surface::Ground: return dressing.road_sides;
        case world::Surface::Facade: return facade;
        case world::Surface::ShopFront: return shops;
        case world::Surface::Paint: return world_paint();
    }
    // Reached only by a value outside the cases above. Leaving out a default lets the compiler
    // warn when a new surface has no material.
    return world_paint();
}

void build_world(engine::Engine& engine, const LevelFile& file, const Level& level, const WorldDressing& dressing) {
    world::GeneratedWorld generated = world::generate_world(world_plan(file, level));
    // Each road section carries its own asphalt, in its own frame.
    if (engine::GameObject* network = engine.find("RoadNetwork"))
        for (world::StretchSurface& surface : generated.stretches) {
            const Road& road = file.roads[surface.road];
            engine::GameObject* group = network->find_child(road.name);
            // Stretches count from 0 and section names from 1, so stretch 0 goes to "Section1". A
            // stretch whose road or section is not found is left without asphalt.
            engine::GameObject* section = group ? group->find_child("Section" + std::to_string(surface.stretch + 1)) : nullptr;
            if (!section) continue;
            // The vertices arrive in world coordinates. Undoing the section's placement here lets
            // the child object inherit it and still land in the same spot.
            const glm::mat4 to_section = glm::inverse(section->transform().local_to_world());
            for (engine::Vertex& v : surface.mesh.vertices) {
                v.position = glm::vec3(to_section * glm::vec4(v.position, 1.0f));
                // Set straight up instead of being transformed, which suits a flat road on an
                // upright section.
                v.normal = glm::vec3(0, 1, 0);
            }
            auto& asphalt = section->add_child("RoadSurface");
            add_mesh(asphalt, std::make_shared<const engine::MeshData>(std::move(surface.mesh)), dressing.road);
            show_on_map(asphalt);
        }
    auto& root = engine.create_object("World");
    add_pieces(root, generated.pieces, dressing, true);
    // Only the group of this level's environment gets the trees; if it is unset they go under
    // "World".
    GameObject* scenery = level.environment == zo_EName::Snow ? dressing.environment->SnowEnvirementEelemets.get()
                                                              : dressing.environment->ForestEnvirementElements.get();
    // Trees stay off the minimap.
    add_pieces(scenery ? *scenery : root, generated.scenery, dressing, false);

    // All the solids as one static triangle mesh: one body for the physics to keep, however
    // many buildings the town has, and left out of the physics steps.
    auto& solids = root.add_child("Solids").add_component<engine::Collider>();
    solids.shape = engine::ColliderShape::mesh;
    solids.is_static = true;
    for (const world::Solid& solid : generated.solids) add_solid(solids, solid);
    // The town's blocks stand on their kerbs, a mesh of their own: a step the wheels ride up
    // onto, not an obstacle the camera or the route checks look for.
    if (!generated.pavements.empty()) {
        auto& pavements = root.add_child("Pavements").add_component<engine::Collider>();
        pavements.shape = engine::ColliderShape::mesh;
        pavements.is_static = true;
        for (const auto& kerb : generated.pavements) add_raised(pavements, kerb, world::sidewalk_y);
    }
    auto& lamps = root.add_child("Lamps");
    // The positions must be in the component before light_street_lamps runs, as it reads them from
    // there.
    lamps.add_component<world::StreetLamps>().lights = std::move(generated.lamps);
    light_street_lamps(lamps);
    light_traffic_lights(root, generated.traffic_lights);
    // A weak phone shows the crowd and the scenery cars nearer the bus only.
    const float reach[] = {0.5f, 0.75f, 1.0f};
    // The stored quality is used as an index, so its values must run from 0 to 2, weakest first.
    // The share scales the distance at which people and cars are shown: the lowest setting halves
    // it.
    const float share = reach[static_cast<int>(stored_graphics_quality(engine.store()))];
    people_the_streets(root, generated, share);
    drive_the_streets(root, generated, share);
}

}  // namespace busline::scenes
