#pragma once
// Currencies: named 32-bit counters (coins above all) that the whole game reads and changes through Count.
// Every change is announced to the CountChanged listeners with the signed difference (new minus old), which
// drives the counters on screen and the per-level "earned" tally.
//
// A currency is a configuration asset, "Configs/Currencies/<Name>.json", whose asset name is its identity
// (see CurrencyAssets); the game never makes one at run time. Three kinds:
//   Currency          the count lives in the preferences store under "Currency." + name
//   RuntimeCurrency   the count lives in memory only, from StartCount, for the life of the process
//   LimitedCurrency   as Currency, with writes capped at MaxCount
//
// There is no lower bound: a buyer checks affordability first (IPrice::IsCanBuy).
// A field of type Currency* in a component or record is authored as the asset's name ("Coins") or null;
// its reader (below) needs this header, so include it in every file that registers such a field.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/registry.h"
#include "game/economy/icon.h"
#include "game/ground/events/callback.h"
#include "game/ground/events/callback_list.h"
#include "game/ground/events/dispose.h"

namespace game {

// A CountChanged listener; `different` is the new count minus the old one (0 when set to the same value).
using CurrencyDifferentChange = Callback<void(int different)>;

class Currency {
 public:
  static constexpr std::string_view kPrefsPrefix = "Currency.";
  // Listeners kept room for: the HUD counter, the shop's and popups' counters, the earned tally (about 6).
  static constexpr std::size_t kListenerRoom = 16;

  Currency() { countChanged_.Reserve(kListenerRoom); }
  virtual ~Currency() = default;
  Currency(const Currency&) = delete;
  Currency& operator=(const Currency&) = delete;

  int StartCount = 0;  // the count before anything was ever stored (and the reference of progress views)
  Icon ShopIcon;       // shown next to amounts of this currency

  const std::string& Name() const { return name_; }
  // The asset name; set by the asset store when it loads the asset (and by tests that make one in code).
  void SetName(std::string name);
  const std::string& PrefsKey() const { return prefsKey_; }  // "Currency." + name, e.g. "Currency.Coins"

  // The count: the stored value, or StartCount when none was ever stored.
  virtual int Count() const;
  // Stores `value`, then announces value - old. Listeners run after the store, so they read the new count.
  virtual void SetCount(int value);
  // Count + amount without overflow (clamped to the 32-bit range).
  void Add(int amount);

  DisposeContainer SubscribeCountChanged(CurrencyDifferentChange listener);  // the handle removes it
  // Without a handle (nothing allocated): the listener's owner removes it with UnsubscribeCountChanged.
  void ListenCountChanged(CurrencyDifferentChange listener);
  void UnsubscribeCountChanged(const CurrencyDifferentChange& listener);
  bool HasCountChangedListeners() const { return countChanged_.Count() > 0; }

  // Raises CountChanged with `different` if it has listeners (kinds that keep the value themselves).
  void InvokeCountChangeEvent(int different);

 protected:
  // value - old as a 32-bit difference (clamped: a jump across the whole range still reads as a sign).
  static int Difference(int value, int old);

 private:
  CallbackList<int> countChanged_;
  std::string name_;
  std::string prefsKey_{kPrefsPrefix};
};

// Lives in memory only: every process starts again from StartCount. Nothing is written to the store.
class RuntimeCurrency : public Currency {
 public:
  int Count() const override;
  void SetCount(int value) override;

 private:
  mutable std::optional<int> count_;  // empty until first use
};

// A persistent currency whose writes are capped at MaxCount (a stored value above it reads unchanged).
class LimitedCurrency : public Currency {
 public:
  // The cap. The data sets it; until then nothing is capped.
  int MaxCount = std::numeric_limits<int>::max();

  void SetCount(int value) override;  // stores min(value, MaxCount); the difference is the capped one
};

}  // namespace game

namespace vl {

// A currency field: the asset's name, loaded through CurrencyAssets; null for none. An unknown name is an
// error naming the data file and the field.
template <>
struct FieldTraits<game::Currency*> {
  static void Read(const DataNode& node, game::Currency*& value, ReadContext& ctx);
  static std::string Name() { return "currency"; }
};

}  // namespace vl
