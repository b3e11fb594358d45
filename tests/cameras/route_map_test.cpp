// The Map button's framing: the route seen from straight over it lies wholly in the part of the
// screen the pause panel's card leaves free, at 16:9 and 19.5:9, for routes long across, long
// up and bent, and it fills that part as far as its shape lets it.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/euler_angles.hpp"
#include "src/cameras/route_map.hpp"

namespace busline {
namespace {

TEST(RouteMapFraming, TheRouteLiesInTheFreePartOfTheScreenAndFillsIt) {
    struct Route {
        const char* name;
        std::vector<glm::vec3> points;
    };
    const Route routes[] = {
        {"east-west", {{0, 0, 0}, {400, 0, 0}, {900, 0, 40}}},
        {"north-south", {{0, 0, 0}, {0, 0, 700}, {-50, 0, 900}}},
        {"bent", {{100, 0, 100}, {100, 0, 500}, {450, 0, 500}, {450, 0, 300}}},
    };
    struct Screen {
        const char* name;
        float aspect;
        glm::vec2 free_min, free_max;
    };
    // The card on the right: a third of a 16:9 screen, less of a phone's.
    const Screen screens[] = {
        {"16:9", 16.0f / 9.0f, {-0.96f, -0.93f}, {0.05f, 0.76f}},
        {"19.5:9", 19.5f / 9.0f, {-0.97f, -0.93f}, {0.19f, 0.76f}},
    };
    for (const Screen& screen : screens)
        for (const Route& route : routes) {
            SCOPED_TRACE(std::string(route.name) + " at " + screen.name);
            const MapFraming at = frame_route(route.points, 60.0f, screen.aspect, screen.free_min, screen.free_max);
            const glm::mat4 place = glm::translate(glm::mat4(1.0f), at.position) *
                                    glm::mat4_cast(engine::euler_rotation({90.0f, at.heading, 0.0f}));
            // Our cameras look along their +Z; GL's view space looks down -Z.
            const glm::mat4 view = glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, -1.0f}) * glm::inverse(place);
            const glm::mat4 projection = glm::perspective(glm::radians(60.0f), screen.aspect, 0.3f, 5000.0f);
            glm::vec2 low(10.0f), high(-10.0f);
            for (const glm::vec3& p : route.points) {
                const glm::vec4 clip = projection * view * glm::vec4(p, 1.0f);
                const glm::vec2 seen = glm::vec2(clip) / clip.w;
                low = glm::min(low, seen);
                high = glm::max(high, seen);
            }
            EXPECT_GE(low.x, screen.free_min.x);
            EXPECT_GE(low.y, screen.free_min.y);
            EXPECT_LE(high.x, screen.free_max.x);
            EXPECT_LE(high.y, screen.free_max.y);
            // One way or the other the route reaches most of the way across its room.
            const glm::vec2 share = (high - low) / (screen.free_max - screen.free_min);
            EXPECT_GT(std::max(share.x, share.y), 0.8f);
        }
}

}  // namespace
}  // namespace busline
