#pragma once
// CurrencyAssets: the currency assets of the data, "Configs/Currencies/<Name>.json", each loaded on first use
// and kept for the process. The file is a JSON object with the fields of its kind:
//
//   { "type": "Currency", "StartCount": 0, "ShopIcon": { "color": "#F5C542FF", "rounding": 18 } }
//
// "type" names the kind (Currency, RuntimeCurrency, LimitedCurrency; default Currency). The file's name is
// the currency's name, so the coins asset Coins.json keeps its count under "Currency.Coins".
#include <memory>
#include <string>
#include <string_view>

namespace game {

class Currency;

class CurrencyAssets {
 public:
  static constexpr std::string_view kFolder = "Configs/Currencies/";

  // The currency of that name. A name with no asset, a malformed file or a type that is not a currency
  // throws vl::DataError naming the asset file (and the place inside it).
  static Currency& Get(std::string_view name);
  // As Get, but a failure is logged once per call and gives nullptr.
  static Currency* Find(std::string_view name);

  static std::string AssetPathOf(std::string_view name);  // "Configs/Currencies/<name>.json"

  // Forgets every loaded currency (tests, a tool that reloads data). Pointers handed out before dangle.
  static void Clear();
};

}  // namespace game
