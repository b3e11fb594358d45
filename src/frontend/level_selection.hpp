#pragma once
/// The small level chooser: one load button showing the chosen level's picture, a lock marker
/// and the level's name, with unlock keys of its own ("UnlockLevel1" ... "UnlockLevel10").
/// Nothing opens its levels 2 to 10, and the level actually played is always the current level
/// of LevelSelectionDemo; the "CurrentLevel" key it writes is read by nothing.
///
/// It sits on the same object as MenuManager and reaches it there.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

class MenuManager;

class LevelSelection : public engine::Component {
public:
    /// The load button; an image on its object shows the chosen level.
    engine::Ref<engine::Button> LoadLevelBtn;
    /// The picture of level n at position n - 1.
    std::vector<std::string> LevelImages;
    /// Shown when the chosen level is locked.
    engine::Ref<engine::GameObject> LockImage;
    engine::Ref<engine::Text> LevelName;

    void awake() override;
    void start() override;

    /// Shows level `Level_No`: open or locked, its picture and its name.
    void onClickLevel(int Level_No);
    /// Into the gameplay scene.
    void OnClickNext();
    /// Back to the main menu.
    void onClickBack();

private:
    MenuManager* menu() const;
};

}  // namespace busline
