#pragma once
/// The things that show what each place on a route is, as meshes in the place's own frame (+Z
/// along the route, +X to the right, the ground at y = 0), coloured per vertex: a bus stop, the
/// painted bay a bus stops in, road signs, the speed camera, the toll plaza, the fuel station, and
/// the roadside hazards. `kerb` is how far right of the frame's origin the road ends; `width` and
/// `middle` say where the road lies across the frame.

#include "engine/render/mesh.hpp"

namespace busline::world {

/// A bus shelter with its bench and a stop sign on a pole, its front to the road at x = 0.
engine::MeshData bus_stop();
/// A yellow box painted on the lane, `length` long, from x = -1.6 to 1.6 round the lane centre.
engine::MeshData bus_bay(float length);
/// A speed camera on a pole, looking back down the road, and its warning sign `warning_at` metres
/// before it.
engine::MeshData speed_camera(float warning_at);
/// A round speed-limit sign showing `kmh`.
engine::MeshData speed_limit_sign(int kmh);
/// The sign that ends a limit: a white disc with a black band.
engine::MeshData end_of_limit_sign();
/// A canopy over the whole road with a booth; the barrier arm is the scene's own object.
engine::MeshData toll_plaza(float width, float middle);
/// A toll barrier's post, standing on the origin; its arm is hinged 1 m up it.
engine::MeshData barrier_post();
/// A toll barrier's arm, 4 m along +X from its hinge at the origin.
engine::MeshData barrier_arm();
/// A forecourt beside the road with pumps under a canopy, the shop and its price sign.
engine::MeshData fuel_station(float depth);
/// The beacons on either side of a zebra crossing `size` square and its warning sign (the
/// stripes are painted with the roads).
engine::MeshData crossing_beacons(float size);
/// The stone rim round a pond `size` square (the water itself is a surface of its own).
engine::MeshData pond_rim(float size);
/// A flat square of water, `size` across, at the height of the rim's inside.
engine::MeshData water_surface(float size);
/// Where the ground has fallen away, `size` square: a drop inside a rim of rocks and broken
/// asphalt, fenced by striped works barriers on three sides, cones on the fourth and a warning sign.
engine::MeshData road_works(float size);
/// A parking bay painted on a paved pad, `width` by `length`.
engine::MeshData parking_bay(float width, float length);
/// A yellow detour sign on a post.
engine::MeshData detour_sign();
/// An arrow floating over the road pointing along +Z, for the route guidance.
engine::MeshData guidance_arrow();

}  // namespace busline::world
