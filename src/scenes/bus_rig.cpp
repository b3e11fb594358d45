/*
 * Assembles the buses: the driven one with its physics, and a showroom one that is only meshes.
 * add_bus_body sets up the body and wheels and ends in add_bus_model, which picks the shape by the
 * object's name, hangs the model's parts under the bus and hands the wheels, door leaves, steering
 * wheel and switched lamps to BusLook. The showroom bus uses the same model but gets neither
 * physics nor BusLook. In both, meshes are moved out of the model as they are used, while its
 * positions stay readable.
 */
#include "src/scenes/bus_rig.hpp"

#include <memory>
#include <string>

#include "engine/core/euler_angles.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/scene_view.hpp"
#include "engine/physics/wheeled_vehicle.hpp"
#include "src/platform/bus_look.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/scenes/map_marks.hpp"
#include "src/scenes/props.hpp"

namespace busline::scenes {

void add_bus_body(engine::GameObject& bus) {
    bus.add_component<engine::Rigidbody>().mass = 12000.0f;
    // The body rides on its suspension: its box starts 0.4 m above the road.
    auto& body = bus.add_component<engine::Collider>();
    // Half the 3 m height below a centre at 1.9 m gives the 0.4 m underneath and puts the box's
    // top at 3.4 m. Changing the height alone would move both.
    body.center = {0.0f, 1.9f, 0.0f};
    body.size = {world::bus_width, 3.0f, world::bus_length};
    // Meeting a car, a barrier or a wall, the bus slides along it rather than sticking, and a
    // head-on blow throws it back a little; swept, so that no thin wall lets it through.
    body.friction = 0.1f;
    body.bounciness = 0.3f;
    bus.get_component<engine::Rigidbody>()->continuous_collision = true;

    auto& wheels = bus.add_component<engine::WheeledVehicle>();
    // Steered at the front, driven at the back: 6 m between the axles, as a city bus.
    for (float side : {-1.05f, 1.05f}) wheels.wheels.push_back({{side, 0.72f, 3.2f}, true, false});
    // The back axle at -2.8 and the front one at 3.2 make the 6 m; the two flags are swapped
    // between the axles.
    for (float side : {-1.05f, 1.05f}) wheels.wheels.push_back({{side, 0.72f, -2.8f}, false, true});
    wheels.wheel_radius = 0.5f;
    wheels.suspension_rest_length = 0.3f;

    bus.add_component<PhysicsBus>();
    bus.add_component<engine::BlobShadow>().size = {3.0f, 10.8f};
    add_bus_model(bus);
}

glm::vec4 bus_livery(world::BusShape shape) {
    switch (shape) {
        case world::BusShape::city: return {0.95f, 0.72f, 0.08f, 1.0f};
        case world::BusShape::articulated: return {0.8f, 0.15f, 0.1f, 1.0f};
        case world::BusShape::coach: return {0.15f, 0.35f, 0.85f, 1.0f};
        case world::BusShape::double_decker: return {0.1f, 0.6f, 0.25f, 1.0f};
    }
    // Reached only by a value outside the enumeration; white is also the colour the showroom
    // treats as livery.
    return glm::vec4(1.0f);
}

world::BusShape bus_shape(int index) {
    constexpr world::BusShape shapes[] = {world::BusShape::city, world::BusShape::articulated, world::BusShape::coach,
                                          world::BusShape::double_decker};
    // The index wraps in both directions: 5 gives 1, articulated, and -1 turns into the largest
    // size_t, whose remainder by 4 is 3, the double-decker. Negative indices wrap evenly only
    // because the number of shapes is a power of two.
    return shapes[static_cast<std::size_t>(index) % std::size(shapes)];
}

// The name has to match exactly, and any other gives the city bus. "bus1" to "bus3" give the same
// shapes as the indices 1 to 3, so the two functions must change together.
world::BusShape bus_shape(const std::string& name) {
    if (name == "bus1") return world::BusShape::articulated;
    if (name == "bus2") return world::BusShape::coach;
    if (name == "bus3") return world::BusShape::double_decker;
    return world::BusShape::city;
}

namespace {

// Takes the mesh over and makes it read-only, so that one copy can serve several objects, as the
// wheels and door leaves do.
MeshRef share(engine::MeshData mesh) { return std::make_shared<const engine::MeshData>(std::move(mesh)); }

/// A part of the bus drawn in `material` at `where`.
engine::GameObject& part(engine::GameObject& parent, std::string name, engine::MeshData mesh,
                         engine::MaterialRef material, glm::vec3 where = glm::vec3(0.0f)) {
    // The child is returned so that a caller can keep a handle to it or mark it for the map.
    auto& object = parent.add_child(std::move(name));
    object.transform().local_position = where;
    add_mesh(object, share(std::move(mesh)), std::move(material));
    return object;
}

/// A lamp lens of this bus's own, so that lighting one bus's leaves the others' dark.
engine::MaterialRef lens(const std::string& name, engine::Color colour, engine::Color glow, bool at_night) {
    auto material = paint(name.c_str(), colour);
    material->emission = glow;
    material->glows_at_night = at_night;
    return material;
}


/// `body`'s triangles in two parts: first the livery's (white), then the rest in their own colours.
engine::MeshData livery_first(const engine::MeshData& body) {
    // The vertices are copied whole and only the triangles are regrouped, so the old indices stay
    // valid. A triangle is judged by its first corner alone and compared exactly with white, so
    // the body must have been modelled with a pure white livery.
    engine::MeshData sorted;
    sorted.vertices = body.vertices;
    for (bool livery : {true, false}) {
        // At the start of the second pass the index count so far is where the other colours begin.
        // With 2 white triangles out of 5, this records 6.
        if (!livery) sorted.parts.push_back(static_cast<std::uint32_t>(sorted.indices.size()));
        for (std::size_t i = 0; i + 2 < body.indices.size(); i += 3)
            if ((body.vertices[body.indices[i]].color == glm::vec4(1.0f)) == livery)
                sorted.indices.insert(sorted.indices.end(), body.indices.begin() + static_cast<std::ptrdiff_t>(i),
                                      body.indices.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    }
    // The livery's part starts at 0, which makes {0, 6} in that example. With no white triangle it
    // would be {0, 0}, an empty first part, so the materials keep their places.
    sorted.parts.insert(sorted.parts.begin(), 0u);
    return sorted;
}

}  // namespace

void add_bus_model(engine::GameObject& bus) {
    // The bus must have its name before this is called, since the name decides the shape and also
    // begins the material names below.
    const world::BusShape shape = bus_shape(bus.name());
    world::BusModel model = world::bus_model(shape, bus_livery(shape));
    const std::string& n = bus.name();
    // Vertex colours carry the livery; the material stays white.
    show_on_map(part(bus, "Body", std::move(model.body), paint((n + "Body").c_str(), {1.0f, 1.0f, 1.0f, 1.0f})));
    part(bus, "Cabin", std::move(model.cabin), paint((n + "Cabin").c_str(), {1.0f, 1.0f, 1.0f, 1.0f}));

    auto& look = bus.add_component<BusLook>();
    // The wheel mesh can be moved out of the model only once, so it is shared here, ahead of both
    // loops that use it.
    const MeshRef wheel = share(std::move(model.wheel));
    const auto rubber = paint((n + "Wheel").c_str(), {1.0f, 1.0f, 1.0f, 1.0f});
    for (std::size_t i = 0; i < model.wheel_hubs.size(); ++i) {
        auto& object = bus.add_child("BusWheel" + std::to_string(i + 1));
        object.transform().local_position = model.wheel_hubs[i];
        add_mesh(object, wheel, rubber);
        // The slots are filled by index, so BusLook must have at least as many as the model has
        // hubs; the trailing wheels go into a growing list instead.
        look.wheels[i] = object;
    }
    for (std::size_t i = 0; i < model.trailing_hubs.size(); ++i) {
        // Numbering runs on from the first group: after four hubs, the first trailing wheel is
        // BusWheel5.
        auto& object = bus.add_child("BusWheel" + std::to_string(model.wheel_hubs.size() + i + 1));
        object.transform().local_position = model.trailing_hubs[i];
        add_mesh(object, wheel, rubber);
        look.trailing_wheels.push_back(object);
    }
    // A hub's height equals the wheel's radius as long as the model's wheels stand on y = 0.
    look.wheel_radius = model.wheel_hubs[0].y;

    // This object has no mesh and only marks the door's place. The leaves are children of the bus,
    // not of it, so moving it leaves them where they are.
    auto& door = bus.add_child("FrontDoor");
    door.transform().local_position = model.door;
    const MeshRef leaf = share(std::move(model.door_leaf));
    const auto leaf_paint = paint((n + "Door").c_str(), {1.0f, 1.0f, 1.0f, 1.0f});
    for (std::size_t i = 0; i < model.door_leaves.size(); ++i) {
        auto& object = bus.add_child("DoorLeaf" + std::to_string(i + 1));
        object.transform().local_position = model.door_leaves[i];
        add_mesh(object, leaf, leaf_paint);
        look.door_leaves[i] = object;
    }

    look.steering_wheel = part(bus, "CockpitWheel", std::move(model.steering_wheel),
                               paint((n + "CockpitWheel").c_str(), {1.0f, 1.0f, 1.0f, 1.0f}), model.steering_hub);
    look.steering_tilt = model.steering_tilt;

    const engine::Color off{0.0f, 0.0f, 0.0f, 1.0f};
    part(bus, "DestinationSign", std::move(model.destination_sign), lens(n + "DestinationSign", {1.0f, 0.62f, 0.1f, 1.0f}, {0.9f, 0.5f, 0.05f, 1.0f}, false));
    part(bus, "Headlamps", std::move(model.headlamps), lens(n + "Headlamps", {1.0f, 1.0f, 0.92f, 1.0f}, {0.9f, 0.85f, 0.7f, 1.0f}, true));
    part(bus, "TailLamps", std::move(model.tail_lamps), lens(n + "TailLamps", {0.45f, 0.04f, 0.04f, 1.0f}, {0.7f, 0.05f, 0.04f, 1.0f}, true));
    // The brake lamps and indicators start with a black glow, and each lens is made before its
    // part so that BusLook holds the same material the part is drawn with. The lamps above keep
    // the glow they are given here, so BusLook gets no handle to them.
    look.brake_lamps = lens(n + "BrakeLamps", {0.5f, 0.05f, 0.05f, 1.0f}, off, false);
    part(bus, "BrakeLamps", std::move(model.brake_lamps), look.brake_lamps);
    look.left_indicators = lens(n + "LeftIndicators", {0.55f, 0.32f, 0.05f, 1.0f}, off, false);
    part(bus, "LeftIndicators", std::move(model.left_indicators), look.left_indicators);
    look.right_indicators = lens(n + "RightIndicators", {0.55f, 0.32f, 0.05f, 1.0f}, off, false);
    part(bus, "RightIndicators", std::move(model.right_indicators), look.right_indicators);
    add_headlights(bus, model.headlight);
}

void add_showroom_bus(engine::GameObject& body, world::BusShape shape, engine::MaterialRef paint_job) {
    // White where the livery goes, so the paint's own colour shows there.
    world::BusModel model = world::bus_model(shape, glm::vec4(1.0f));
    // The static materials are made at the first call and shared by all showroom buses, so a
    // change to one shows on each of them.
    static const engine::MaterialRef plain = paint("ShowroomBus", {1.0f, 1.0f, 1.0f, 1.0f});
    add_mesh(body, share(livery_first(model.body)), paint_job);
    // The two materials follow the order of livery_first's parts: the paint for the white
    // triangles, then the plain one for the rest. The paint is moved only here, after add_mesh has
    // had its copy.
    body.get_component<engine::Renderer>()->materials = {std::move(paint_job), plain};
    static const engine::MaterialRef glass = paint("ShowroomGlass", {0.2f, 0.3f, 0.38f, 1.0f});
    part(body, "Cabin", std::move(model.cabin), plain);
    part(body, "Windows", world::bus_glass(shape, {world::GlassPart::pane}), glass);
    static const engine::MaterialRef sign = [] {
        auto lit = paint("ShowroomSign", {1.0f, 0.62f, 0.1f, 1.0f});
        lit->emission = {0.9f, 0.5f, 0.05f, 1.0f};
        return lit;
    }();
    part(body, "DestinationSign", std::move(model.destination_sign), sign);
    const MeshRef wheel = share(std::move(model.wheel));
    // Nothing here tells the two groups of wheels apart, so their hubs are joined and numbered in
    // one run.
    std::vector<glm::vec3> hubs(model.wheel_hubs.begin(), model.wheel_hubs.end());
    hubs.insert(hubs.end(), model.trailing_hubs.begin(), model.trailing_hubs.end());
    for (std::size_t i = 0; i < hubs.size(); ++i) {
        auto& object = body.add_child("Wheel" + std::to_string(i + 1));
        object.transform().local_position = hubs[i];
        add_mesh(object, wheel, plain);
    }
}

// Both lamps are served by one beam at `front`, in the vehicle's own space. With the 6 degree dip,
// the middle of a beam 1 m up meets a level road about 9.5 m ahead.
void add_headlights(engine::GameObject& vehicle, glm::vec3 front) {
    auto& beam = vehicle.add_child("Headlights");
    beam.transform().local_position = front;
    // Dipped a little, so the road ahead takes the light rather than the sky.
    beam.transform().local_rotation = engine::euler_rotation({6.0f, 0.0f, 0.0f});
    auto& light = beam.add_component<engine::Light>();
    light.kind = engine::LightKind::spot;
    light.night_only = true;
    light.color = {1.0f, 0.95f, 0.82f, 1.0f};
    light.intensity = 12.0f;
    light.range = 90.0f;
    // Narrow enough to keep to the road rather than light up the verge.
    light.spot_angle = 60.0f;
}

}  // namespace busline::scenes
