#pragma once
/// The level-selection controller of the menu scene, and with it the current level: the number
/// of the level to play, which travels from the menu into the gameplay scene.
///
/// `instance` owns the controller it names, so the current level stays readable after the menu
/// scene is gone, until a newer controller takes its place.

#include <memory>

#include "engine/core/component.hpp"

namespace busline {

class LevelSelectionDemo : public engine::Component {
public:
    static inline std::shared_ptr<LevelSelectionDemo> instance;

    /// Number of the level to play, 1..20 in play.
    int currentLevel = 1;

    void awake() override;
    void start() override;

    /// Publishes a holder that belongs to no scene, for a gameplay scene started on its own.
    static void publish_without_menu(int level);
};

/// The current level, as every gameplay component reads it.
inline int current_level() { return LevelSelectionDemo::instance->currentLevel; }

}  // namespace busline
