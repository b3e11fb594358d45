#pragma once
/// Dresses the same road as snow or forest: the textures and tint of the shared road and roadside
/// materials, the matching scenery group, the falling snow, and the sky at the start. It applies
/// its choice every frame, so a change of `EnvirementName` shows in the next frame and anything
/// else that shows or hides these groups is overridden.

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"

namespace busline {

/// The environments a road can be dressed as.
enum class zo_EName { Snow = 0, Forest = 1 };

class zo_EnvirementManager : public engine::Component {
public:
    using TextureRef = std::shared_ptr<engine::Texture>;

    /// The environment to show.
    zo_EName EnvirementName = zo_EName::Snow;
    /// The sky set at the start, whichever environment is chosen.
    engine::MaterialRef SnowSkyBox;
    /// The forest's sky; nothing applies it (the start sets the snow sky in both environments).
    engine::MaterialRef ForestSkyBox;
    /// Shared materials: every surface that holds them changes with them, also after we are gone.
    engine::MaterialRef RoadSides;
    engine::MaterialRef Road;
    TextureRef SnowTexture;
    TextureRef SnowRoadTexture;
    TextureRef ForestRoadTexture;
    TextureRef ForestSideTexture;
    /// The snow scenery group, the falling-snow effect and the forest scenery group.
    engine::Ref<engine::GameObject> SnowEnvirementEelemets;
    engine::Ref<engine::GameObject> SnowFall;
    engine::Ref<engine::GameObject> ForestEnvirementElements;

    void start() override;
    void update() override;
    void on_disable() override;

private:
    void SnowEnvirement();
    void ForestEnvirement();
    void hideSnowEniverment();
};

}  // namespace busline
