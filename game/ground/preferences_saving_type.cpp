/*
 * Stores values under the caller's own key and keeps a numbered list of those keys beside them,
 * since GetAllKeys finds keys by walking slots. Save and SaveText write the value first and then
 * pass the key to Index, which assigns a slot on first sight. DeleteKey marks the index entry
 * instead of removing it, and GetAllKeys skips marked keys. LoadRaw and SaveRaw carry values as
 * text, and SaveRaw leaves the index alone.
 */
#include "game/ground/preferences_saving_type.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <span>

#include "game/toolkit/prefs.h"
#include "game/toolkit/text_number.h"

namespace game {
namespace {
constexpr std::string_view kCountKey = "ss.keysCount";
std::string SlotKey(int slot) { return "ss." + std::to_string(slot); }
std::string IndexKey(std::string_view key) { return "ss i." + std::string(key); }

// The index key of `key` in `buffer` when it fits (every key the game writes in play does), else in
// `spill`: saving a known key then costs no allocation.
constexpr std::string_view kIndexPrefix = "ss i.";
// The result points into `buffer` or `spill`, so both must outlive it. The prefix takes 5
// characters, so a 160-byte buffer holds keys of up to 155; a longer one goes to `spill`.
std::string_view IndexKeyIn(std::string_view key, std::span<char> buffer, std::string& spill) {
  if (kIndexPrefix.size() + key.size() > buffer.size()) {
    spill = IndexKey(key);
    return spill;
  }
  std::copy(kIndexPrefix.begin(), kIndexPrefix.end(), buffer.begin());
  std::copy(key.begin(), key.end(), buffer.begin() + static_cast<std::ptrdiff_t>(kIndexPrefix.size()));
  return std::string_view(buffer.data(), kIndexPrefix.size() + key.size());
}

std::string FloatText(float f) {
  char buf[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same float, so
  // 0.1f gives "0.1".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}
}  // namespace

int PreferencesSavingType::KeysCount() {
  if (!keysCount_) keysCount_ = Prefs().GetInt(kCountKey, 0);
  return *keysCount_;
}

void PreferencesSavingType::SetKeysCount(int count) {
  keysCount_ = count;
  Prefs().SetInt(kCountKey, count);
}

void PreferencesSavingType::Save(std::string_view key, const SavedValue& value) {
  auto& prefs = Prefs();
  if (auto* i = std::get_if<int32_t>(&value))
    prefs.SetInt(key, *i);
  else if (auto* f = std::get_if<float>(&value))
    prefs.SetFloat(key, *f);
  else
    prefs.SetString(key, std::get<std::string>(value));
  Index(key);
}

void PreferencesSavingType::SaveText(std::string_view key, std::string_view text) {
  Prefs().SetString(key, text);
  Index(key);
}

void PreferencesSavingType::Index(std::string_view key) {
  auto& prefs = Prefs();
  char buffer[160];
  std::string spill;
  const std::string_view indexKey = IndexKeyIn(key, buffer, spill);
  if (prefs.HasKey(indexKey)) return;  // indexed already, or indexed once and deleted since
  // Slots count from 0: with two keys indexed, the third sets the count to 3, stores 2 under its
  // index key and its name under "ss.2".
  const int count = KeysCount() + 1;
  SetKeysCount(count);
  prefs.SetInt(indexKey, count - 1);
  prefs.SetString(SlotKey(count - 1), key);
}

SavedValue PreferencesSavingType::Load(std::string_view key, const SavedValue& defaultValue) {
  auto& prefs = Prefs();
  if (auto* i = std::get_if<int32_t>(&defaultValue)) return prefs.GetInt(key, *i);
  if (auto* f = std::get_if<float>(&defaultValue)) return prefs.GetFloat(key, *f);
  return prefs.GetString(key, std::get<std::string>(defaultValue));
}

bool PreferencesSavingType::PeekText(std::string_view key, std::string_view& text) {
  if (Prefs().KindOfKey(key) != vl::PreferenceKind::String) return false;
  text = Prefs().GetStringView(key);
  return true;
}

bool PreferencesSavingType::HasKey(std::string_view key) { return Prefs().HasKey(key); }

void PreferencesSavingType::DeleteKey(std::string_view key) {
  Prefs().DeleteKey(key);
  Prefs().SetInt(IndexKey(key), -1);
}

void PreferencesSavingType::DeleteAll() { Prefs().DeleteAll(); }

std::string PreferencesSavingType::LoadRaw(std::string_view key) {
  // Probing with two defaults tells the kind without a kind query, as the store's callers always did.
  auto& prefs = Prefs();
  // A key with no int returns both defaults, -1 and -2, and that pair alone means "not an int". A
  // stored -1 gives -1 twice and a stored -2 gives -2 twice, so both are still recognised.
  const int32_t a = prefs.GetInt(key, -1), b = prefs.GetInt(key, -2);
  if (a != -1 || b != -2) return std::to_string(a != -1 ? a : b);
  const float c = prefs.GetFloat(key, -1.0f), d = prefs.GetFloat(key, -2.0f);
  if (c != -1.0f) return FloatText(c);
  // Reached with c at -1: d at -2 means no float is stored, so the text is read; otherwise the
  // stored float is -1 itself.
  if (d == -2.0f) return prefs.GetString(key);
  return FloatText(d);
}

void PreferencesSavingType::SaveRaw(std::string_view key, std::string_view value) {
  auto& prefs = Prefs();
  int32_t i = 0;
  auto [iend, iec] = std::from_chars(value.data(), value.data() + value.size(), i);
  // The whole text must be consumed: "12" is stored as an int, while "12.5" stops at the point and
  // goes on to the float attempt, as does a number too large for int32.
  if (iec == std::errc() && iend == value.data() + value.size() && !value.empty()) {
    prefs.SetInt(key, i);
    return;
  }
  if (auto d = ParseTextDouble(value)) {
    prefs.SetFloat(key, static_cast<float>(*d));
    return;
  }
  prefs.SetString(key, value);
}

std::vector<std::string> PreferencesSavingType::GetAllKeys() {
  auto& prefs = Prefs();
  std::vector<std::string> keys;
  for (int i = 0; i < KeysCount(); ++i) {
    std::string key = prefs.GetString(SlotKey(i));
    // A deleted key still fills its slot; the -1 in its index entry keeps it out of the list.
    if (prefs.GetInt(IndexKey(key), 0) >= 0) keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace game
