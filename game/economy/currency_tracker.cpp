/*
 * Mirrors currency counts into VariableTracker. Awake gives each record its key and owner and
 * sends a first value; from OnEnable to OnDisable a change of the currency calls back into its
 * record, which sends the whole count again, not the difference.
 */
#include "game/economy/currency_tracker.h"

#include "engine/core/registry.h"
#include "game/economy/currency.h"
#include "game/services/variable_tracker.h"

namespace game {

void CurrencyTracker::TrackedCurrency::OnChanged(int) {
  if (owner) owner->TrackCurrency(*this);
}

void CurrencyTracker::TrackCurrency(const TrackedCurrency& record) {
  if (record.currency) VariableTracker::UpdateValue(record.key, record.currency->Count());
}

void CurrencyTracker::Awake() {
  for (TrackedCurrency& record : Currencies) {
    record.owner = this;
    // A record without a currency takes its own name too, so the null pointer is never followed
    // here.
    const std::string& name = record.isUseCustomName || !record.currency ? record.name : record.currency->Name();
    record.key = KeyPrefix + name;
    TrackCurrency(record);
  }
}

void CurrencyTracker::OnEnable() {
  // The callback holds the address of the vector's element, so Currencies must not be resized
  // while enabled.
  for (TrackedCurrency& record : Currencies)
    if (record.currency) record.currency->ListenCountChanged(MakeCallback<&TrackedCurrency::OnChanged>(&record));
}

void CurrencyTracker::OnDisable() {
  for (TrackedCurrency& record : Currencies)
    if (record.currency)
      record.currency->UnsubscribeCountChanged(MakeCallback<&TrackedCurrency::OnChanged>(&record));
}

VL_REGISTER(CurrencyTracker) {
  vl::Record<CurrencyTracker::TrackedCurrency>("CurrencyTracker.TrackedCurrency")
      .Field("Currency", &CurrencyTracker::TrackedCurrency::currency)
      .Field("isUseCustomName", &CurrencyTracker::TrackedCurrency::isUseCustomName)
      .Field("name", &CurrencyTracker::TrackedCurrency::name);
  vl::ComponentClass<CurrencyTracker>("CurrencyTracker")
      .Field("KeyPrefix", &CurrencyTracker::KeyPrefix)
      .Field("Currencies", &CurrencyTracker::Currencies);
}

}  // namespace game
