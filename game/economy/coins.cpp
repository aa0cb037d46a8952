/*
 * Stores four double counters in the preferences as text. The named getters and setters pass their
 * own key to Read and Write; nothing is cached here, so each get parses the stored text again.
 * RewardInGame credits its keys through the same path.
 */
#include "game/economy/coins.h"

#include "engine/core/registry.h"
#include "game/toolkit/prefs.h"
#include "game/toolkit/text_number.h"

namespace game {

double Coins::Read(std::string_view key) {
  return ParseTextDouble(Prefs().GetStringView(key, "0")).value_or(0.0);
}

void Coins::Write(std::string_view key, double value) { Prefs().SetString(key, FormatTextNumber(value)); }

double Coins::CoinsCount() { return Read(kCoinsKey); }
void Coins::SetCoinsCount(double value) { Write(kCoinsKey, value); }
double Coins::EggsCount() { return Read(kEggsKey); }
void Coins::SetEggsCount(double value) { Write(kEggsKey, value); }
double Coins::KeysCount() { return Read(kKeysKey); }
void Coins::SetKeysCount(double value) { Write(kKeysKey, value); }
double Coins::PlaysCount() { return Read(kPlaysKey); }
void Coins::SetPlaysCount(double value) { Write(kPlaysKey, value); }

// Reads, adds and writes back: 3 stored keys and a KeyCount of 2 store 5. A second call credits
// the keys again.
void RewardInGame::Complete() const { Coins::SetKeysCount(Coins::KeysCount() + KeyCount); }

VL_REGISTER(Coins) {
  // These strings are the names used in data, so changing one breaks files that already use it.
  vl::Record<RewardInGame>("RewardInGame")
      .Field("CoinsCount", &RewardInGame::CoinsCount)
      .Field("HumanCount", &RewardInGame::HumanCount)
      .Field("KeyCount", &RewardInGame::KeyCount);
  vl::Record<EconomicSettings>("EconomicSettings")
      .Field("minCountOfCoinsPerLevel", &EconomicSettings::minCountOfCoinsPerLevel)
      .Field("maxCountOfCoinsPerLevel", &EconomicSettings::maxCountOfCoinsPerLevel)
      .Field("bigCoinCoin", &EconomicSettings::bigCoinCoin);
}

}  // namespace game
