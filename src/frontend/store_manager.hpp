#pragma once
/// The garage: one bus of the catalogue on show at a time, browsed with next and previous,
/// bought with coins, and chosen to drive. It sits on the same object as the menu controller.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

/// One bus of the catalogue.
struct _StoreElementProperties {
    std::string _Name;
    float _Price = 0.0f;
    /// The bus model standing in the garage; the follow camera frames it.
    engine::Ref<engine::GameObject> _Element;
    /// Its stat panel; only the bus on show has it visible.
    engine::Ref<engine::GameObject> _Properties;
};

class StoreManager : public engine::Component {
public:
    StoreManager();

    /// The garage controller created last.
    static inline engine::Ref<StoreManager> instance;

    engine::Ref<engine::GameObject> NextButton;
    engine::Ref<engine::GameObject> BuyButton;
    float _TotalCash = 0.0f;
    int Index = 0;
    bool isBuy = false;
    engine::Ref<engine::Text> TotalCash;
    engine::Ref<engine::Text> _PriceText;
    engine::Ref<engine::Image> LockImage;
    /// The message box, with a text on it or among its children.
    engine::Ref<engine::GameObject> _DialoguePanel;
    std::vector<_StoreElementProperties> StoreElements;
    engine::Ref<engine::GameObject> StoreObjects;
    engine::Ref<engine::GameObject> Busselection;
    bool isOnce = false;

    void awake() override;
    void start() override;
    void update() override;

    void Next();
    void Previous();
    void Buy();
    void BackToMenu();
    void AddCashWatchVideo();
    void RewardForWatchVideo();
    void ShowStoreElement();
    void ShowStoreElementForStart();
    void HideStoreElement();
    void CheckBuyStatus();
    void CreatePlayerPrefabs();
    /// Re-aims the garage follow camera at the bus on show.
    void delay();
    engine::Sequence ShowDialogue(std::string msg, bool watchVideo);
    void back();

private:
    /// How long a garage message stays up, in game seconds.
    static constexpr double dialogue_seconds = 3.0;

    int bus_count() const;
    /// "Ind", or 0 when the catalogue holds no bus of that index.
    int stored_index() const;
    /// Aims the follow camera at entry `index`; without a follow camera, nothing happens.
    void aim(int index) const;
};

}  // namespace busline
