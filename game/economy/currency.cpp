/*
 * Keeps currency balances and tells listeners the signed change after each write. The base type
 * stores its balance in the preferences under a key built from its name, so the name must be set
 * before the count is used. RuntimeCurrency holds its number in memory instead, and
 * LimitedCurrency caps the value before the stored write. Data fields refer to a currency by name.
 */
#include "game/economy/currency.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/data_node.h"
#include "engine/core/log.h"
#include "game/economy/currency_assets.h"
#include "game/toolkit/prefs.h"

namespace game {

namespace {

int ClampToInt(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void Currency::SetName(std::string name) {
  name_ = std::move(name);
  prefsKey_.assign(kPrefsPrefix);
  prefsKey_ += name_;
}

int Currency::Count() const { return Prefs().GetInt(prefsKey_, StartCount); }

void Currency::SetCount(int value) {
  // Must be read before the write, or listeners would be told a change of 0.
  const int old = Count();
  Prefs().SetInt(prefsKey_, value);
  // Coins change where they matter (a sale paid, a purchase, a reward claimed): a crash must not take that
  // back, so the change is committed at the end of the frame instead of within the auto-save's second.
  Prefs().CommitSoon();
  if (vl::LogVerbose()) {
    char line[128];  // no allocation in a frame of play for a line only a trace shows
    const int n =
        std::snprintf(line, sizeof line, "currency %s: %d (%+d)", name_.c_str(), value, value - old);
    // snprintf returns the untruncated length, or a negative number on failure, so the clamp keeps
    // the view inside the buffer.
    vl::LogDebug(std::string_view(line, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof line) - 1))));
  }
  InvokeCountChangeEvent(Difference(value, old));
}

// Sums in 64 bits: 2147483647 plus 1 stays 2147483647 instead of wrapping. Negative amounts
// subtract, with no floor at zero.
void Currency::Add(int amount) { SetCount(ClampToInt(static_cast<int64_t>(Count()) + amount)); }

DisposeContainer Currency::SubscribeCountChanged(CurrencyDifferentChange listener) {
  countChanged_.Add(listener);
  // The action holds a bare this, so the currency must outlive the container.
  return DisposeContainer::FromAction([this, listener] { countChanged_.Remove(listener); });
}

void Currency::ListenCountChanged(CurrencyDifferentChange listener) { countChanged_.Add(listener); }

void Currency::UnsubscribeCountChanged(const CurrencyDifferentChange& listener) {
  countChanged_.Remove(listener);
}

void Currency::InvokeCountChangeEvent(int different) {
  if (countChanged_.Count() == 0) return;
  countChanged_.Invoke(different);
}

int Currency::Difference(int value, int old) { return ClampToInt(static_cast<int64_t>(value) - old); }

int RuntimeCurrency::Count() const {
  // StartCount is taken at first use; changing it afterwards has no effect.
  if (!count_) count_ = StartCount;
  return *count_;
}

void RuntimeCurrency::SetCount(int value) {
  const int old = Count();
  count_ = value;
  InvokeCountChangeEvent(Difference(value, old));
}

// With MaxCount 50 and 45 held, setting 70 stores 50 and reports +5.
void LimitedCurrency::SetCount(int value) { Currency::SetCount(std::min(value, MaxCount)); }

VL_REGISTER(Currency) {
  vl::Record<Currency>("Currency")
      .Field("StartCount", &Currency::StartCount)
      .Field("ShopIcon", &Currency::ShopIcon);
  vl::Record<RuntimeCurrency>("RuntimeCurrency").Base<Currency>();
  vl::Record<LimitedCurrency>("LimitedCurrency")
      .Base<Currency>()
      .Field("MaxCount", &LimitedCurrency::MaxCount);
}

}  // namespace game

namespace vl {

void FieldTraits<game::Currency*>::Read(const DataNode& node, game::Currency*& value, ReadContext&) {
  // A null or empty name leaves no currency; a failed lookup is reported at this node.
  value = nullptr;
  if (node.IsNull()) return;
  const std::string name = node.AsString();
  if (name.empty()) return;
  try {
    value = &game::CurrencyAssets::Get(name);
  } catch (const DataError& e) {
    node.Fail("currency '" + name + "': " + e.what());
  }
}

}  // namespace vl
