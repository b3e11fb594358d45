/*
 * Keeps the unlock flags and the chosen level in the store and mirrors the choice in the widgets.
 * awake fills in missing keys, start puts the choice back to 1, and onClickLevel stores a new
 * choice only when that level is unlocked. Changing screens is left to MenuManager.
 */
#include "src/frontend/level_selection.hpp"

#include "engine/core/engine.hpp"
#include "src/frontend/menu_manager.hpp"
#include "src/gameplay/saved_keys.hpp"
#include "src/platform/picture_image.hpp"

namespace busline {

void LevelSelection::awake() {
    auto& store = engine().store();
    if (!store.has(keys::CurrentLevel)) store.set(keys::CurrentLevel, 1);
    // "UnlockLevel2" present means the keys were written before.
    if (store.has(keys::UnlockLevel(2))) return;
    for (int n = 1; n <= 10; ++n) store.set(keys::UnlockLevel(n), 0);
    // The loop has just locked level 1 as well; without this line a new player could choose no
    // level.
    store.set(keys::UnlockLevel(1), 1);
}

void LevelSelection::start() { engine().store().set(keys::CurrentLevel, 1); }

void LevelSelection::onClickLevel(int Level_No) {
    auto& store = engine().store();
    if (store.get(keys::UnlockLevel(Level_No)) == 1) {
        LockImage->set_active(false);
        LoadLevelBtn->interactable = true;
        store.set(keys::CurrentLevel, Level_No);
    } else {
        // The stored level stays at the last open choice, although the name below changes to the
        // locked one.
        LoadLevelBtn->interactable = false;
        LockImage->set_active(true);
    }
    // Level 3 shows LevelImages[2]; a number outside the list leaves the picture as it was.
    if (Level_No >= 1 && static_cast<std::size_t>(Level_No) <= LevelImages.size())
        if (auto* image = LoadLevelBtn->game_object().get_component<engine::Image>())
            show_picture(*image, LevelImages[static_cast<std::size_t>(Level_No - 1)]);
    LevelName->text = "Level " + std::to_string(Level_No);
}

void LevelSelection::OnClickNext() {
    if (MenuManager* m = menu()) m->LoadGamePlay();
}

void LevelSelection::onClickBack() {
    if (MenuManager* m = menu()) m->ShowMenu();
}

MenuManager* LevelSelection::menu() const { return game_object().get_component<MenuManager>(); }

}  // namespace busline
