#pragma once
/// Whether two Bullet shapes at given poses touch or overlap: the yes-or-no a trigger needs,
/// without the contact points, normals and depths a solver needs. Touching counts.
///
/// Two boxes are tested exactly by their separating axes. Other convex pairs go to GJK, which
/// sees a box with its corners rounded by the box's collision margin (4 cm); a triangle mesh is
/// tested triangle by triangle, only those near the other shape.

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <LinearMath/btTransform.h>

namespace engine::physics_detail {

/// `a` is any shape the engine builds (box, sphere, capsule, triangle mesh); `b` is convex.
bool shapes_touch(const btCollisionShape& a, const btTransform& at_a, const btConvexShape& b,
                  const btTransform& at_b);

}  // namespace engine::physics_detail
