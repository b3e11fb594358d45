#pragma once
/// The level-selection controller of the menu scene, and with it the current level: the number
/// of the level to play, which travels from the menu into the gameplay scene.
///
/// It opens the level buttons the player has earned (level k is open once "levels", the highest
/// completed level, is at least k - 1), highlights the chosen level and keeps its number.
///
/// `instance` names the controller while it lives; as it is destroyed it leaves in its place a
/// holder of its level that belongs to no object, so the current level stays readable after the
/// menu scene is gone, until a newer controller takes its place.

#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class LevelSelectionDemo : public engine::Component {
public:
    static inline std::shared_ptr<LevelSelectionDemo> instance;

    /// Number of the level to play, 1..20 in play.
    int currentLevel = 1;
    /// Its children in order are the level buttons (child 0 = level 1); child 1 of each button is
    /// its open marker. Locked buttons are left as the scene made them: not interactable, marker hidden.
    engine::Ref<engine::GameObject> levelpanel;
    /// The highlight of level k at position k - 1.
    std::vector<engine::Ref<engine::GameObject>> Selectors;
    /// The next button; its animation is switched off when the scene starts.
    engine::Ref<engine::GameObject> NextBtn;
    /// A title shown when level 1 or 2 is chosen.
    engine::Ref<engine::GameObject> Text_title;

    void awake() override;
    void start() override;
    void on_destroy() override;

    /// A level button was pressed: `level` becomes the current level and is highlighted.
    void levelSelection(int level);
    /// Shows the highlight of each level whose flag is set and hides the others.
    void SelectorActive(bool isLevel, bool isLevel2, bool isLevel3, bool isLevel4, bool isLevel5, bool isLevel6,
                        bool isLevel7, bool isLevel8, bool isLevel9, bool isLevel10, bool isLevel11,
                        bool isLevel12, bool isLevel13, bool isLevel14, bool isLevel15, bool isLevel16,
                        bool isLevel17, bool isLevel18, bool isLevel19, bool isLevel20);
    /// On to the garage, where the bus is chosen.
    void OnClickNext();
    void onClickBack();

    /// Publishes a holder of `level` that belongs to no object: for a gameplay scene started on its
    /// own, and in place of the menu's controller once it is gone.
    static void publish_without_menu(int level);
};

/// The current level, as every gameplay component reads it.
inline int current_level() { return LevelSelectionDemo::instance->currentLevel; }

}  // namespace busline
