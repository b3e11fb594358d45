#include "engine/physics/overlap.hpp"

#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace engine::physics_detail {
namespace {

/// Two oriented boxes, by the fifteen axes that can separate them (the faces of each and the
/// cross products of their edges). Exact: no margin, no rounding.
bool boxes_touch(const btVector3& half_a, const btTransform& at_a, const btVector3& half_b, const btTransform& at_b) {
    // b's axes and centre in a's space.
    const btMatrix3x3 r = at_a.getBasis().transposeTimes(at_b.getBasis());
    const btVector3 t = at_a.getBasis().transpose() * (at_b.getOrigin() - at_a.getOrigin());
    // Parallel edges make a cross product vanish; the small term keeps that axis harmless.
    btScalar abs_r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) abs_r[i][j] = std::abs(r[i][j]) + 1e-6f;

    for (int i = 0; i < 3; ++i) {
        const btScalar reach_b = half_b[0] * abs_r[i][0] + half_b[1] * abs_r[i][1] + half_b[2] * abs_r[i][2];
        if (std::abs(t[i]) > half_a[i] + reach_b) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar reach_a = half_a[0] * abs_r[0][j] + half_a[1] * abs_r[1][j] + half_a[2] * abs_r[2][j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > reach_a + half_b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar reach_a = half_a[i1] * abs_r[i2][j] + half_a[i2] * abs_r[i1][j];
            const btScalar reach_b = half_b[j1] * abs_r[i][j2] + half_b[j2] * abs_r[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > reach_a + reach_b) return false;
        }
    }
    return true;
}

/// Two convex shapes by GJK on their cores; touching when the cores are no further apart than
/// the two margins that round them.
bool convex_touch(const btConvexShape& a, btScalar margin_a, const btTransform& at_a, const btConvexShape& b,
                  const btTransform& at_b) {
    btGjkEpaSolver2::sResults result;
    const btVector3 guess = at_b.getOrigin() - at_a.getOrigin();
    if (!btGjkEpaSolver2::Distance(&a, at_a, &b, at_b, guess, result))
        return true;  // the cores overlap (or lie so close that GJK cannot part them)
    return result.distance <= margin_a + b.getMargin();
}

/// Looks for one triangle of a mesh that touches a convex shape given in the mesh's space.
struct TriangleTouch final : btTriangleCallback {
    TriangleTouch(const btConvexShape& s, const btTransform& at) : shape(s), pose(at) {}

    void processTriangle(btVector3* corners, int, int) override {
        if (touching) return;
        btTriangleShape triangle(corners[0], corners[1], corners[2]);
        touching = convex_touch(triangle, 0.0f, btTransform::getIdentity(), shape, pose);
    }

    const btConvexShape& shape;
    btTransform pose;
    bool touching = false;
};

}  // namespace

bool shapes_touch(const btCollisionShape& a, const btTransform& at_a, const btConvexShape& b,
                  const btTransform& at_b) {
    if (a.isConcave()) {
        // The other shape in the mesh's space, and only the triangles under its bounds.
        TriangleTouch search(b, at_a.inverseTimes(at_b));
        btVector3 low, high;
        b.getAabb(search.pose, low, high);
        static_cast<const btConcaveShape&>(a).processAllTriangles(&search, low, high);
        return search.touching;
    }
    if (a.getShapeType() == BOX_SHAPE_PROXYTYPE && b.getShapeType() == BOX_SHAPE_PROXYTYPE)
        return boxes_touch(static_cast<const btBoxShape&>(a).getHalfExtentsWithMargin(), at_a,
                           static_cast<const btBoxShape&>(b).getHalfExtentsWithMargin(), at_b);
    const auto& convex = static_cast<const btConvexShape&>(a);
    return convex_touch(convex, convex.getMargin(), at_a, b, at_b);
}

}  // namespace engine::physics_detail
