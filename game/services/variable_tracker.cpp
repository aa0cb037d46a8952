/*
 * Keeps running statistics per key (current, maximum, total added, total reduced) and stores them
 * as JSON records. A change reaches its cache entry through Entry, which loads the stored record
 * on first use, and ends in Applied, which queues the entry, tells listeners and, with auto-save
 * on, writes the queue out. StartTrack feeds an event's values into the same path until EndTrack.
 * All of this lives in one process-wide State, and while tracking is disabled, updates are
 * ignored.
 */
#include "game/services/variable_tracker.h"

#include <fmt/format.h>

#include <iterator>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace game {

// ---- VariableData ----------------------------------------------------------------------------------------

namespace {
// Chooses which half of the record, int or float, the accessors below use; a type that is neither
// throws.
bool IsInt(const VariableData& d) {
  if (d.Type == TrackingVariableType::Int) return true;
  if (d.Type == TrackingVariableType::Float) return false;
  throw std::out_of_range("VariableData.Type");
}
int32_t Truncate(float v) {
  // Written as a negated comparison so that NaN also lands here and becomes 0. Values too large
  // for the cast saturate: 3e9 gives INT32_MAX and -3e9 gives INT32_MIN.
  if (!(std::abs(v) < 2147483520.0f)) return v > 0 ? INT32_MAX : (v < 0 ? INT32_MIN : 0);
  return static_cast<int32_t>(v);
}
}  // namespace

// A float holds whole numbers exactly only up to 16777216, so a larger int may come back rounded:
// 16777217 reads as 16777216.
float VariableData::MaxValue() const { return IsInt(*this) ? static_cast<float>(MaxIntValue) : MaxFloatValue; }
float VariableData::CurrentValue() const {
  return IsInt(*this) ? static_cast<float>(CurrentIntValue) : CurrentFloatValue;
}
float VariableData::AddValue() const { return IsInt(*this) ? static_cast<float>(AddIntValue) : AddFloatValue; }
float VariableData::ReducedValue() const {
  return IsInt(*this) ? static_cast<float>(ReducedIntValue) : ReducedFloatValue;
}
void VariableData::SetMaxValue(float v) { IsInt(*this) ? void(MaxIntValue = Truncate(v)) : void(MaxFloatValue = v); }
void VariableData::SetCurrentValue(float v) {
  IsInt(*this) ? void(CurrentIntValue = Truncate(v)) : void(CurrentFloatValue = v);
}
void VariableData::SetAddValue(float v) { IsInt(*this) ? void(AddIntValue = Truncate(v)) : void(AddFloatValue = v); }
void VariableData::SetReducedValue(float v) {
  IsInt(*this) ? void(ReducedIntValue = Truncate(v)) : void(ReducedFloatValue = v);
}

float VariableData::GetValue(TrackingType type) const {
  switch (type) {
    case TrackingType::Max: return MaxValue();
    case TrackingType::Current: return CurrentValue();
    case TrackingType::Added: return AddValue();
    case TrackingType::Reduced: return ReducedValue();
  }
  throw std::out_of_range("trackingType");
}

// ---- Stored form -----------------------------------------------------------------------------------------

namespace {
// Non-finite floats have no JSON form; a statistic that overflowed reads back as 0.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// The key as a JSON string body: keys are plain names, but a quote or a control character must not break
// the record.
template <class Out>
Out WriteEscaped(Out out, std::string_view text) {
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      *out++ = '\\';
      *out++ = c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out = fmt::format_to(out, "\\u{:04x}", static_cast<unsigned>(c));
    } else {
      *out++ = c;
    }
  }
  return out;
}

// Shared by ToJson and WriteJson, so both give the same text. The field names must match those
// FromJson looks up, since it refuses a record that lacks one.
template <class Out>
Out WriteRecord(Out out, const VariableData& d) {
  out = fmt::format_to(out, "{{\"Key\":\"");
  out = WriteEscaped(out, d.Key);
  return fmt::format_to(out,
                        "\",\"Type\":{},\"MaxIntValue\":{},\"CurrentIntValue\":{},\"AddIntValue\":{},"
                        "\"ReducedIntValue\":{},\"MaxFloatValue\":{},\"CurrentFloatValue\":{},"
                        "\"AddFloatValue\":{},\"ReducedFloatValue\":{}}}",
                        static_cast<int32_t>(d.Type), d.MaxIntValue, d.CurrentIntValue, d.AddIntValue,
                        d.ReducedIntValue, Finite(d.MaxFloatValue), Finite(d.CurrentFloatValue),
                        Finite(d.AddFloatValue), Finite(d.ReducedFloatValue));
}
}  // namespace

std::string SaveRecord<VariableData>::ToJson(const VariableData& data) {
  std::string text;
  WriteRecord(std::back_inserter(text), data);
  return text;
}

size_t SaveRecord<VariableData>::WriteJson(const VariableData& data, std::span<char> out) {
  fmt::basic_memory_buffer<char, 512> text;  // on the stack for every record of a plain key
  WriteRecord(std::back_inserter(text), data);
  // Zero means the record did not fit, and nothing was written to out; Store then falls back to
  // ToJson.
  if (text.size() > out.size()) return 0;
  std::copy(text.begin(), text.end(), out.begin());
  return text.size();
}

bool SaveRecord<VariableData>::FromJson(std::string_view text, VariableData& data) {
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // fails the next test.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  // Refuses a missing field, a number with a fraction, and one outside 32 bits such as 3000000000.
  auto intField = [&](const char* name, int32_t& to) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return false;
    const int64_t v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    to = static_cast<int32_t>(v);
    return true;
  };
  // Whole numbers are accepted too, so a float stored as 5 can be read back.
  auto floatField = [&](const char* name, float& to) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_number()) return false;
    to = it->get<float>();
    return true;
  };
  const auto key = j.find("Key");
  if (key == j.end() || !key->is_string()) return false;
  int32_t type = 0;
  // Filled on the side and moved into data only at the end, so a refused record leaves the
  // caller's data untouched.
  VariableData d;
  d.Key = key->get<std::string>();
  if (!intField("Type", type) || (type != 0 && type != 1)) return false;
  d.Type = static_cast<TrackingVariableType>(type);
  if (!intField("MaxIntValue", d.MaxIntValue) || !intField("CurrentIntValue", d.CurrentIntValue) ||
      !intField("AddIntValue", d.AddIntValue) || !intField("ReducedIntValue", d.ReducedIntValue) ||
      !floatField("MaxFloatValue", d.MaxFloatValue) || !floatField("CurrentFloatValue", d.CurrentFloatValue) ||
      !floatField("AddFloatValue", d.AddFloatValue) || !floatField("ReducedFloatValue", d.ReducedFloatValue))
    return false;
  data = std::move(d);
  return true;
}

// ---- VariableTracker -------------------------------------------------------------------------------------

namespace {
using Map = std::map<std::string, VariableData, std::less<>>;

// Ties one event to one key. The event's callback points at this object, so it must keep its
// address and outlive the subscription; only the pointer for the event's own type is set.
struct Watch {
  std::string key;
  CallbackList<int>* intEvent = nullptr;
  CallbackList<float>* floatEvent = nullptr;
  // The handler is a member callback of this entry, so that removing it needs no handle.
  void OnInt(int v) { VariableTracker::UpdateValue(key, v); }
  void OnFloat(float v) { VariableTracker::UpdateValue(key, v); }
};

struct State {
  static constexpr size_t kQueueRoom = 64;
  bool enabled = true;
  bool autoSave = true;
  Map datas;
  std::vector<VariableData*> saveQueue;  // entries of datas (map nodes do not move)
  std::map<std::string, std::unique_ptr<Watch>, std::less<>> tracking;
  CallbackList<const VariableData&> dataChange;
  State() { saveQueue.reserve(kQueueRoom); }
};

// Created at first use, so callers do not depend on the order in which static objects are
// initialized.
State& S() {
  static State state;
  return state;
}

// "Analytics." + key in a buffer (every key the game uses fits), else in `spill`.
std::string_view StoreKey(std::string_view key, std::span<char> buffer, std::string& spill) {
  const std::string_view prefix = VariableTracker::PREFS_KEY;
  if (prefix.size() + key.size() > buffer.size()) {
    spill.assign(prefix).append(key);
    return spill;
  }
  std::copy(prefix.begin(), prefix.end(), buffer.begin());
  std::copy(key.begin(), key.end(), buffer.begin() + static_cast<std::ptrdiff_t>(prefix.size()));
  return {buffer.data(), prefix.size() + key.size()};
}

void Store(const VariableData& data) {
  // The view from StoreKey points into one of these two, so both must live as long as it is used.
  char keyBuffer[160];
  std::string keySpill;
  const std::string_view storeKey = StoreKey(data.Key, keyBuffer, keySpill);
  // Padded with blanks to one length, so that the stored text keeps its capacity as the numbers grow and
  // rewriting it never allocates.
  constexpr size_t kPaddedLength = 384;
  char text[512];
  // A record of 300 characters gets 84 blanks; one between 384 and 512 is stored as it is. Blanks
  // after the object do not disturb the JSON parser.
  if (size_t n = SaveRecord<VariableData>::WriteJson(data, text)) {
    for (; n < kPaddedLength; ++n) text[n] = ' ';
    SaveSystem::Save(storeKey, std::string_view(text, n));
  }
  else
    SaveSystem::Save(storeKey, SaveRecord<VariableData>::ToJson(data));
}

// Finds or creates the cache entry, so even a key that was never stored gets one. The reference
// stays valid while other keys are added, until ResetForTests clears the map.
VariableData& Entry(std::string_view key) {
  State& s = S();
  if (auto it = s.datas.find(key); it != s.datas.end()) return it->second;
  char keyBuffer[160];
  std::string keySpill;
  const std::string_view storeKey = StoreKey(key, keyBuffer, keySpill);
  VariableData fresh;
  fresh.Key = std::string(key);
  if (SaveSystem::HasKey(storeKey)) fresh = SaveSystem::Load<VariableData>(storeKey, fresh);
  fresh.Key = std::string(key);  // the record belongs to the key it is stored under
  return s.datas.emplace(std::string(key), std::move(fresh)).first->second;
}

// The cache entry changed in place: queue it, announce it, store it.
void Applied(VariableData& entry) {
  State& s = S();
  // An entry is queued once however often it changes: with auto-save off, three updates of one key
  // lead to a single write holding the last values.
  if (std::find(s.saveQueue.begin(), s.saveQueue.end(), &entry) == s.saveQueue.end())
    s.saveQueue.push_back(&entry);
  // Listeners run before the write, so they see the new values in the entry while the store may
  // still hold the old ones.
  s.dataChange.Invoke(entry);
  if (s.autoSave) VariableTracker::SaveAllDirty();
}

template <class T>
void Update(T v, T& current, T& max, T& added, T& reduced) {
  // Must be taken before current is overwritten. Going from 10 to 7 gives -3, and subtracting that
  // raises reduced by 3.
  const T delta = v - current;
  current = v;
  max = std::max(max, v);
  if (delta > 0) added += delta;
  if (delta < 0) reduced -= delta;
}

// Takes a change, not a new value: with current at 5, c = -2 leaves current at 3 and raises
// reduced by 2.
template <class T>
void Add(T c, T& current, T& max, T& added, T& reduced) {
  current += c;
  max = std::max(max, current);
  if (c > 0) added += c;
  if (c < 0) reduced -= c;  // the magnitude, as a fall through UpdateValue counts it
}

// Int totals saturate instead of wrapping: a statistic past two billion stays there.
int32_t Sat(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

void VariableTracker::Configure(bool enableVariableTracking, bool isAutoSave) {
  S().enabled = enableVariableTracking;
  // Auto-save cannot stay on without tracking. Entries already cached or queued are kept, and
  // SaveAllDirty still writes the queue while tracking is off.
  S().autoSave = enableVariableTracking && isAutoSave;
}
bool VariableTracker::IsEnabled() { return S().enabled; }
bool VariableTracker::IsAutoSave() { return S().autoSave; }

void VariableTracker::UpdateValue(std::string_view key, int value) {
  if (!S().enabled) return;
  VariableData& d = Entry(key);
  // The latest write decides the type. A key that changes from float to int keeps its float
  // numbers, but the accessors no longer read them.
  d.Type = TrackingVariableType::Int;
  // Computed in 64 bits because the difference of two ints may not fit in one: from -2000000000 to
  // 2000000000 it is 4000000000, which Sat then limits in the total.
  const int64_t delta = int64_t{value} - d.CurrentIntValue;
  d.CurrentIntValue = value;
  d.MaxIntValue = std::max(d.MaxIntValue, value);
  if (delta > 0) d.AddIntValue = Sat(d.AddIntValue + delta);
  if (delta < 0) d.ReducedIntValue = Sat(d.ReducedIntValue - delta);
  Applied(d);
}

void VariableTracker::UpdateValue(std::string_view key, float value) {
  if (!S().enabled) return;
  VariableData& d = Entry(key);
  d.Type = TrackingVariableType::Float;
  Update(value, d.CurrentFloatValue, d.MaxFloatValue, d.AddFloatValue, d.ReducedFloatValue);
  Applied(d);
}

// Corrects the current value without counting the difference as gained or lost: from 5 to 8, the
// maximum becomes at least 8 but the added total stays. An unchanged int value returns early, with
// no announcement and no write.
void VariableTracker::ResyncValue(std::string_view key, int value) {
  if (!S().enabled) return;
  VariableData& d = Entry(key);
  if (d.Type == TrackingVariableType::Int && d.CurrentIntValue == value) return;
  d.Type = TrackingVariableType::Int;
  d.CurrentIntValue = value;
  d.MaxIntValue = std::max(d.MaxIntValue, value);
  Applied(d);
}

void VariableTracker::AddValue(std::string_view key, int count) {
  if (!S().enabled) return;
  VariableData& d = Entry(key);
  d.Type = TrackingVariableType::Int;
  d.CurrentIntValue = Sat(int64_t{d.CurrentIntValue} + count);
  d.MaxIntValue = std::max(d.MaxIntValue, d.CurrentIntValue);
  if (count > 0) d.AddIntValue = Sat(int64_t{d.AddIntValue} + count);
  // Widened before the subtraction, since negating INT32_MIN would overflow an int.
  if (count < 0) d.ReducedIntValue = Sat(int64_t{d.ReducedIntValue} - count);
  Applied(d);
}

void VariableTracker::AddValue(std::string_view key, float count) {
  if (!S().enabled) return;
  VariableData& d = Entry(key);
  d.Type = TrackingVariableType::Float;
  Add(count, d.CurrentFloatValue, d.MaxFloatValue, d.AddFloatValue, d.ReducedFloatValue);
  Applied(d);
}

namespace {
template <class T>
void Watched(std::string_view key, T value, CallbackList<T>& changed) {
  State& s = S();
  // Tested before anything is subscribed, so a refused second StartTrack leaves the first one
  // working.
  if (s.tracking.contains(key)) throw std::invalid_argument("key " + std::string(key) + " already added");
  auto watch = std::make_unique<Watch>();
  watch->key = std::string(key);
  if constexpr (std::is_same_v<T, int>) {
    watch->intEvent = &changed;
    // The callback holds the raw address of the heap object, which stays the same when the
    // unique_ptr moves into the map below.
    changed.Add(MakeCallback<&Watch::OnInt>(watch.get()));
  } else {
    watch->floatEvent = &changed;
    changed.Add(MakeCallback<&Watch::OnFloat>(watch.get()));
  }
  s.tracking.emplace(std::string(key), std::move(watch));
  // The starting value counts as an ordinary update, so its difference from the stored current
  // value goes into the totals.
  VariableTracker::UpdateValue(key, value);
}
}  // namespace

void VariableTracker::StartTrack(std::string_view key, int value, CallbackList<int>& changed) {
  Watched(key, value, changed);
}
void VariableTracker::StartTrack(std::string_view key, float value, CallbackList<float>& changed) {
  Watched(key, value, changed);
}

void VariableTracker::EndTrack(std::string_view key) {
  State& s = S();
  const auto it = s.tracking.find(key);
  if (it == s.tracking.end()) throw std::invalid_argument("key " + std::string(key) + " not found");
  Watch* w = it->second.get();
  // Unsubscribe before the erase below, which destroys the object the callback points to. The
  // event itself must still exist here.
  if (w->intEvent) w->intEvent->Remove(MakeCallback<&Watch::OnInt>(w));
  if (w->floatEvent) w->floatEvent->Remove(MakeCallback<&Watch::OnFloat>(w));
  s.tracking.erase(it);
}

// Queues and announces the entry without changing its numbers, so a key that was never written
// gets a record in the store at the next save.
void VariableTracker::BindKey(std::string_view key) {
  if (!S().enabled) return;
  Applied(Entry(key));
}

bool VariableTracker::TryGetData(std::string_view key, VariableData& data) {
  State& s = S();
  // Cleared first, so a false result leaves an empty record and not the caller's old contents.
  data = VariableData{};
  if (!s.enabled) return false;
  if (auto it = s.datas.find(key); it != s.datas.end()) {
    data = it->second;
    return true;
  }
  char keyBuffer[160];
  std::string keySpill;
  // Checked before Entry is called, because Entry would create a cache entry for an unknown key
  // and a mere query should not.
  if (!SaveSystem::HasKey(StoreKey(key, keyBuffer, keySpill))) return false;
  data = Entry(key);
  return true;
}

// Returns the live entry, so later updates show through the reference; copy it to keep a snapshot.
// With tracking off, the result is one shared empty record.
const VariableData& VariableTracker::GetDataAnyWay(std::string_view key) {
  static const VariableData kNone;
  return S().enabled ? Entry(key) : kNone;
}

// Replaces the whole record, totals included; nothing is added to the old numbers.
void VariableTracker::ApplyData(std::string_view key, const VariableData& data) {
  if (!S().enabled) return;
  VariableData& entry = Entry(key);
  entry = data;
  Applied(entry);
}

void VariableTracker::SaveAllDirty() {
  State& s = S();
  for (const VariableData* d : s.saveQueue) Store(*d);
  s.saveQueue.clear();
}

void VariableTracker::Preload(std::span<const std::string_view> keys) {
  if (!S().enabled) return;
  // Bound, not only read: a key's first write makes its store entry and index slot, which play should not.
  for (const std::string_view key : keys)
    if (!key.empty()) BindKey(key);
}

// Holds only the keys touched so far in this process, not everything in the store.
const std::map<std::string, VariableData, std::less<>>& VariableTracker::Datas() { return S().datas; }
CallbackList<const VariableData&>& VariableTracker::DataChange() { return S().dataChange; }

void VariableTracker::ResetForTests() {
  State& s = S();
  s.tracking.clear();  // the watched events belong to their callers, who may be gone by now
  // The queue points into datas, so the two are cleared together; a leftover pointer would dangle
  // at the next save.
  s.saveQueue.clear();
  s.datas.clear();
  s.enabled = true;
  s.autoSave = true;
}

VariableData TrackingVariable::GetData() const {
  VariableData data;
  if (VariableTracker::TryGetData(Key, data)) return data;
  // The key is unknown, so bind it to create its entry and read again. With tracking off, all
  // three calls do nothing useful and the caller gets an empty record.
  VariableTracker::BindKey(Key);
  VariableTracker::TryGetData(Key, data);
  return data;
}

}  // namespace game
