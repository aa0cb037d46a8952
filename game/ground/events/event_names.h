#pragma once
// Enumerations whose value names are event names. An enum-keyed EventManager call uses EventKeyOf(value), so
// EventManager::Invoke(GameStatesEM::StartGame) and EventManager::Invoke("StartGame") meet in the same list.
//
// Another enumeration becomes an event key by declaring `constexpr EventKey EventKeyOf(E)` beside it (found
// by argument-dependent lookup); see the EventEnum concept.
#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "game/ground/events/event_key.h"

namespace game {

enum class MainEnumEvent {
  NextLevel = 0,
  Restart = 1,
  Win = 2,
  Fail = 3,
  Pause = 4,
  Clear = 5,
  PrepareLevel = 6,
  PreparePlayer = 7,
  PrepareGame = 8,
  GeneratePlayer = 9,
  SetFinishPoint = 10,
};

enum class GameStatesEM { Paused = 0, EndGame = 1, StartGame = 2, OnWin = 3, OnFail = 4 };

enum class PopupsEnum { OpenStartGame = 0, OpenLosePopup = 1, OpenWinPopup = 2 };

enum class GenerateEnumEM { Generate = 0, Update = 1, SetPlayer = 2 };

enum class CameraEM { StopShake = 0, StartShake = 1 };

namespace detail {

inline constexpr std::array<EventKey, 11> kMainEnumEventKeys{
    EventKey("NextLevel"),   EventKey("Restart"),        EventKey("Win"),           EventKey("Fail"),
    EventKey("Pause"),       EventKey("Clear"),          EventKey("PrepareLevel"),  EventKey("PreparePlayer"),
    EventKey("PrepareGame"), EventKey("GeneratePlayer"), EventKey("SetFinishPoint")};
inline constexpr std::array<EventKey, 5> kGameStatesEMKeys{
    EventKey("Paused"), EventKey("EndGame"), EventKey("StartGame"), EventKey("OnWin"), EventKey("OnFail")};
inline constexpr std::array<EventKey, 3> kPopupsEnumKeys{EventKey("OpenStartGame"), EventKey("OpenLosePopup"),
                                                         EventKey("OpenWinPopup")};
inline constexpr std::array<EventKey, 3> kGenerateEnumEMKeys{EventKey("Generate"), EventKey("Update"),
                                                             EventKey("SetPlayer")};
inline constexpr std::array<EventKey, 2> kCameraEMKeys{EventKey("StopShake"), EventKey("StartShake")};

// A value outside the enumeration (a bad cast) is a programming error; release builds get the "" event,
// which no listener uses.
template <typename E, std::size_t N>
constexpr EventKey KeyIn(const std::array<EventKey, N>& keys, E value) {
  const auto index = static_cast<std::size_t>(static_cast<std::underlying_type_t<E>>(value));
  assert(index < N && "not a value of the enumeration");
  return index < N ? keys[index] : EventKey();
}

}  // namespace detail

constexpr EventKey EventKeyOf(MainEnumEvent value) {
  return detail::KeyIn(detail::kMainEnumEventKeys, value);
}
constexpr EventKey EventKeyOf(GameStatesEM value) { return detail::KeyIn(detail::kGameStatesEMKeys, value); }
constexpr EventKey EventKeyOf(PopupsEnum value) { return detail::KeyIn(detail::kPopupsEnumKeys, value); }
constexpr EventKey EventKeyOf(GenerateEnumEM value) {
  return detail::KeyIn(detail::kGenerateEnumEMKeys, value);
}
constexpr EventKey EventKeyOf(CameraEM value) { return detail::KeyIn(detail::kCameraEMKeys, value); }

// The value's name: EventName(GameStatesEM::StartGame) is "StartGame".
template <typename E>
requires std::is_enum_v<E> && requires(E value) {
  { EventKeyOf(value) } -> std::same_as<EventKey>;
}
constexpr std::string_view EventName(E value) { return EventKeyOf(value).name(); }

// Each table covers its enumeration: values are 0..last, in order.
static_assert(static_cast<std::size_t>(MainEnumEvent::SetFinishPoint) + 1 ==
              detail::kMainEnumEventKeys.size());
static_assert(static_cast<std::size_t>(GameStatesEM::OnFail) + 1 == detail::kGameStatesEMKeys.size());
static_assert(static_cast<std::size_t>(PopupsEnum::OpenWinPopup) + 1 == detail::kPopupsEnumKeys.size());
static_assert(static_cast<std::size_t>(GenerateEnumEM::SetPlayer) + 1 == detail::kGenerateEnumEMKeys.size());
static_assert(static_cast<std::size_t>(CameraEM::StartShake) + 1 == detail::kCameraEMKeys.size());
static_assert(EventName(GameStatesEM::StartGame) == "StartGame");

// An enumeration usable as an event key.
template <typename E>
concept EventEnum = std::is_enum_v<E> && requires(E value) {
  { EventKeyOf(value) } -> std::same_as<EventKey>;
};

}  // namespace game
