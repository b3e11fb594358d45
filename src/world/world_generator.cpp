/*
 * Runs the rules one after another over a single shared WorldBuild, then empties both mesh stores
 * into the result last, when no rule can add to them any more.
 */
#include "src/world/world_generator.hpp"

#include "src/world/road_graph.hpp"
#include "src/world/world_kit.hpp"

namespace busline::world {

GeneratedWorld generate_world(const WorldPlan& plan) {
    WorldBuild build{plan, Dice(plan.seed), {}, {}, {}, {}};
    const RoadGraph graph = road_graph(plan.roads);
    build_roads(build, graph);
    build_town(build, graph);
    build_nature(build, graph);
    build_street_life(build, graph);
    build.out.pieces = build.pieces.take();
    build.out.scenery = build.scenery.take();
    return std::move(build.out);
}

}  // namespace busline::world
