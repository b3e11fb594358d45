#pragma once
/// The first scene's controller: the frame-rate settings, the player's consent to the privacy
/// terms (asked once per installation), and the loading screen shown for 7 s of game clock before
/// the menu scene replaces the first scene.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

class PrivacyManager : public engine::Component {
public:
    PrivacyManager();

    /// The consent panel; its accept control calls Accept.
    engine::Ref<engine::GameObject> privacypanal;
    /// The loading screen shown during the 7 s before the menu scene loads.
    engine::Ref<engine::GameObject> llloading;
    /// The loading screen's label.
    engine::Ref<engine::Text> m_Text;

    /// Frame rate, then the consent panel, or straight to the hand-over when consent is stored.
    void start() override;

    /// Stores the consent and hands over to the menu. The panel is left as it is: the loading
    /// screen comes in addition, and closing the panel is the scene's choice.
    void Accept();
    /// Shows nothing: there is no privacy page to open.
    void OpenPrivacy();
    /// Schedules "loadads" after 2 s of game clock.
    void Onloadingcross();
    /// Schedules "GoToMain" after 5 s of game clock.
    void loadads();
    /// Loads the menu scene by build index (1), replacing this scene.
    void GoToMain();

private:
    /// Shows the loading screen and starts the 2 s + 5 s count to the menu.
    void hand_over();
};

}  // namespace busline
