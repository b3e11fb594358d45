#pragma once
/// Every key of the saved game state, in one place. Keys are case-sensitive and written exactly
/// as here; indexed keys are the prefix followed by the decimal index, with no separator.

#include <string>

namespace engine {
class Store;
}

namespace busline::keys {

inline constexpr const char* PrivacyAccepted = "PrivacyAccepted";
inline constexpr const char* music = "music";
inline constexpr const char* isLevelSelection = "isLevelSelection";
inline constexpr const char* isLevelSelection1 = "isLevelSelection1";
inline constexpr const char* levels = "levels";
inline constexpr const char* CurrentLevel = "CurrentLevel";
inline constexpr const char* TotalCash = "TotalCash";
inline constexpr const char* SelectedPlayer = "SelectedPlayer";
inline constexpr const char* Ind = "Ind";
inline constexpr const char* SteerMode = "SteerMode";
inline constexpr const char* tiltMode = "tiltMode";
inline constexpr const char* ButtonMode = "ButtonMode";
inline constexpr const char* gearValue = "gearValue";
inline constexpr const char* SetText = "SetText";
inline constexpr const char* score = "score";

/// "UnlockLevel" + n, n = 1..10: level n is open in the small level chooser.
inline std::string UnlockLevel(int n) { return "UnlockLevel" + std::to_string(n); }
/// "PlayerLock" + i: bus i of the garage catalogue is owned.
inline std::string PlayerLock(int i) { return "PlayerLock" + std::to_string(i); }

/// The bus index stored under `key` ("SelectedPlayer", "Ind") for a list of `bus_count` buses.
/// A value outside the list (a damaged store, or one from a longer catalogue) reads as the
/// absent key does, bus 0, and says so in one log line.
int saved_bus_index(const engine::Store& store, const char* key, int bus_count);

}  // namespace busline::keys
