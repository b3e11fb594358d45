/*
 * Pushes the chosen environment into shared materials and scene groups on every update, with no
 * record of what was applied before. Each branch therefore has to switch the other environment's
 * groups off as well as its own on.
 */
#include "src/world/zo_envirement_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace busline {

namespace {

/// A shared material the scene data must have set; an unset one stops with its field's name.
engine::Material& required(const engine::MaterialRef& material, const char* field) {
    if (!material) engine::fail_empty_reference(field);
    return *material;
}

}  // namespace

void zo_EnvirementManager::start() {
    // Keeps the snow hidden until the first update decides.
    SnowFall->set_active(false);
    engine().render_settings().skybox = SnowSkyBox;
}

void zo_EnvirementManager::update() {
    // Anything other than Snow is dressed as forest.
    if (EnvirementName == zo_EName::Snow) {
        SnowEnvirement();
        // SnowEnvirement() leaves the forest group alone, so it is hidden here; the forest branch
        // does the same through hideSnowEniverment().
        ForestEnvirementElements->set_active(false);
        return;
    }
    ForestEnvirement();
    hideSnowEniverment();
}

void zo_EnvirementManager::on_disable() { engine::log_line("script was removed"); }

void zo_EnvirementManager::SnowEnvirement() {
    SnowFall->set_active(true);
    required(Road, "Road").main_texture = SnowRoadTexture;
    required(Road, "Road").color = {0.55f, 0.55f, 0.55f, 1.0f};
    required(RoadSides, "RoadSides").main_texture = SnowTexture;
    SnowEnvirementEelemets->set_active(true);
}

void zo_EnvirementManager::ForestEnvirement() {
    required(Road, "Road").main_texture = ForestRoadTexture;
    required(Road, "Road").color = {0.4f, 0.4f, 0.4f, 1.0f};
    required(RoadSides, "RoadSides").main_texture = ForestSideTexture;
    ForestEnvirementElements->set_active(true);
}

void zo_EnvirementManager::hideSnowEniverment() {
    SnowFall->set_active(false);
    SnowEnvirementEelemets->set_active(false);
}

}  // namespace busline
