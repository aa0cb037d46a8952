#pragma once
// VariableTracker: running statistics of named game variables ("level passed", "level stars", "saled
// resources", the currencies, distance driven, designer-pushed values). Each variable keeps its current value,
// the highest value it reached, the total of its increases and the total of its decreases (a magnitude, never
// negative), so that a quest can measure progress from a snapshot taken when it was given.
//
// Every record lives in memory once read and is stored under "Analytics." + key through SaveSystem as the
// JSON of its ten fields. With auto-save (the default) a change is written at once; writing a known variable
// costs no allocation, so a sale may feed it per unit. A variable first met in play allocates its cache
// entry: Preload the keys the game feeds before play starts.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "game/ground/events/callback_list.h"
#include "game/ground/save_system.h"

namespace game {

enum class TrackingVariableType : int32_t { Int = 0, Float = 1 };
enum class TrackingType : int32_t { Max = 0, Current = 1, Added = 2, Reduced = 3 };

struct VariableData {
  std::string Key;
  TrackingVariableType Type = TrackingVariableType::Int;
  int32_t MaxIntValue = 0;
  int32_t CurrentIntValue = 0;
  int32_t AddIntValue = 0;
  int32_t ReducedIntValue = 0;
  float MaxFloatValue = 0;
  float CurrentFloatValue = 0;
  float AddFloatValue = 0;
  float ReducedFloatValue = 0;

  // The int or float half by Type; setting an int half truncates toward zero. Another Type is a programming
  // error (std::out_of_range): a stored record with one never loads.
  float MaxValue() const;
  float CurrentValue() const;
  float AddValue() const;
  float ReducedValue() const;
  void SetMaxValue(float v);
  void SetCurrentValue(float v);
  void SetAddValue(float v);
  void SetReducedValue(float v);
  float GetValue(TrackingType type) const;  // std::out_of_range "trackingType" for another value

  bool operator==(const VariableData&) const = default;
};

// The stored form. FromJson refuses a text that is not an object with the ten fields of the right kinds, or
// whose Type is neither 0 nor 1 (SaveSystem then loads the default and logs the key once).
template <>
struct SaveRecord<VariableData> {
  static std::string ToJson(const VariableData& data);
  static bool FromJson(std::string_view text, VariableData& data);
  // The same text into `out` without allocating; the length written, 0 when it does not fit.
  static size_t WriteJson(const VariableData& data, std::span<char> out);
};

class VariableTracker {
 public:
  static constexpr std::string_view PREFS_KEY = "Analytics.";

  // From AnalyticsConfig at start-up: tracking off makes every operation do nothing (TryGetData answers
  // false); IsAutoSave off keeps changes queued until SaveAllDirty.
  static void Configure(bool enableVariableTracking, bool isAutoSave);
  static bool IsEnabled();
  static bool IsAutoSave();

  // The variable now has this value (int or float half): added and reduced grow by the rise or the fall.
  static void UpdateValue(std::string_view key, int value);
  static void UpdateValue(std::string_view key, float value);
  // The variable is known to hold this value without having changed (a level's stars restored with the
  // level): current (and max) follow, added and reduced stay, so a restart never counts twice.
  static void ResyncValue(std::string_view key, int value);
  // The variable changes by this amount; a negative amount adds its magnitude to the reduced total.
  static void AddValue(std::string_view key, int count);
  static void AddValue(std::string_view key, float count);

  // Watches a change event of the caller: each new value goes to UpdateValue. A key watched twice, or ended
  // without being watched, throws std::invalid_argument ("key K already added" / "key K not found").
  static void StartTrack(std::string_view key, int value, CallbackList<int>& changed);
  static void StartTrack(std::string_view key, float value, CallbackList<float>& changed);
  static void EndTrack(std::string_view key);

  static void BindKey(std::string_view key);  // creates and stores the record if there is none
  // The cached or stored record; false (and an empty record) when there is none or tracking is off.
  static bool TryGetData(std::string_view key, VariableData& data);
  // The cached record, else the stored one, else a fresh Int record of zeros (cached, not stored yet).
  static const VariableData& GetDataAnyWay(std::string_view key);
  static void ApplyData(std::string_view key, const VariableData& data);
  static void SaveAllDirty();

  // Binds these keys now (start-up): read into the cache and stored, so that feeding them in play
  // allocates nothing.
  static void Preload(std::span<const std::string_view> keys);

  static const std::map<std::string, VariableData, std::less<>>& Datas();
  static CallbackList<const VariableData&>& DataChange();

  // Forgets the cache, the queue, the watches and the configuration (the store keeps its records). A watched
  // event that outlives this must not be raised again.
  static void ResetForTests();
};

// TrackingVariable: a reference to a variable by key, as quests and data name one.
struct TrackingVariable {
  std::string Key;
  // The variable's record, bound (created and stored) on first use; an empty record while tracking is off.
  VariableData GetData() const;
};

}  // namespace game
