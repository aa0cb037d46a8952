#pragma once
// Coins: the four older counters kept by the preferences store as text numbers (default "0"). The keys keep
// their historical mixed case. The pause popup shows CoinsCount; the chest popup reads KeysCount.
#include <string_view>

namespace game {

struct Coins {
  static constexpr std::string_view kCoinsKey = "CoInS_Counter";
  static constexpr std::string_view kEggsKey = "EgG_Counter";
  static constexpr std::string_view kKeysKey = "KeYs_Counter";
  static constexpr std::string_view kPlaysKey = "PlaysCount_Counter";

  static double CoinsCount();
  static void SetCoinsCount(double value);
  static double EggsCount();
  static void SetEggsCount(double value);
  static double KeysCount();
  static void SetKeysCount(double value);
  static double PlaysCount();
  static void SetPlaysCount(double value);

  // The counter under `key`: its text read as a number, 0 when absent or unreadable.
  static double Read(std::string_view key);
  static void Write(std::string_view key, double value);  // the shortest text that reads back the same
};

// What a level hands out besides its coins; Complete adds the keys to Coins::KeysCount.
struct RewardInGame {
  int CoinsCount = 0;
  int HumanCount = 0;
  int KeyCount = 0;

  void Complete() const;
};

// The per-level coin tuning of an older design; kept as data, read by nothing.
struct EconomicSettings {
  EconomicSettings() = default;
  EconomicSettings(int minCoins, int maxCoins, int bigCoin)
      : minCountOfCoinsPerLevel(minCoins), maxCountOfCoinsPerLevel(maxCoins), bigCoinCoin(bigCoin) {}

  int minCountOfCoinsPerLevel = 0;
  int maxCountOfCoinsPerLevel = 0;
  int bigCoinCoin = 0;
};

}  // namespace game
