#pragma once
// Enumerations whose value names are event names. An enum-keyed EventManager call uses EventName(value), so
// EventManager::Invoke(GameStatesEM::StartGame) and EventManager::Invoke("StartGame") meet in the same list.
//
// Another enumeration becomes an event key by declaring `constexpr std::string_view EventName(E)` beside it
// (found by argument-dependent lookup); see the EventEnum concept.
#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <string_view>
#include <type_traits>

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

inline constexpr std::array<std::string_view, 11> kMainEnumEventNames{
    "NextLevel",    "Restart",       "Win",         "Fail",           "Pause",         "Clear",
    "PrepareLevel", "PreparePlayer", "PrepareGame", "GeneratePlayer", "SetFinishPoint"};
inline constexpr std::array<std::string_view, 5> kGameStatesEMNames{"Paused", "EndGame", "StartGame", "OnWin",
                                                                    "OnFail"};
inline constexpr std::array<std::string_view, 3> kPopupsEnumNames{"OpenStartGame", "OpenLosePopup",
                                                                  "OpenWinPopup"};
inline constexpr std::array<std::string_view, 3> kGenerateEnumEMNames{"Generate", "Update", "SetPlayer"};
inline constexpr std::array<std::string_view, 2> kCameraEMNames{"StopShake", "StartShake"};

// A value outside the enumeration (a bad cast) is a programming error; release builds get an empty name,
// which no listener uses.
template <typename E, std::size_t N>
constexpr std::string_view NameOf(const std::array<std::string_view, N>& names, E value) {
  const auto index = static_cast<std::size_t>(static_cast<std::underlying_type_t<E>>(value));
  assert(index < N && "not a value of the enumeration");
  return index < N ? names[index] : std::string_view{};
}

}  // namespace detail

constexpr std::string_view EventName(MainEnumEvent value) {
  return detail::NameOf(detail::kMainEnumEventNames, value);
}
constexpr std::string_view EventName(GameStatesEM value) {
  return detail::NameOf(detail::kGameStatesEMNames, value);
}
constexpr std::string_view EventName(PopupsEnum value) {
  return detail::NameOf(detail::kPopupsEnumNames, value);
}
constexpr std::string_view EventName(GenerateEnumEM value) {
  return detail::NameOf(detail::kGenerateEnumEMNames, value);
}
constexpr std::string_view EventName(CameraEM value) { return detail::NameOf(detail::kCameraEMNames, value); }

// Each table covers its enumeration: values are 0..last, in order.
static_assert(static_cast<std::size_t>(MainEnumEvent::SetFinishPoint) + 1 ==
              detail::kMainEnumEventNames.size());
static_assert(static_cast<std::size_t>(GameStatesEM::OnFail) + 1 == detail::kGameStatesEMNames.size());
static_assert(static_cast<std::size_t>(PopupsEnum::OpenWinPopup) + 1 == detail::kPopupsEnumNames.size());
static_assert(static_cast<std::size_t>(GenerateEnumEM::SetPlayer) + 1 == detail::kGenerateEnumEMNames.size());
static_assert(static_cast<std::size_t>(CameraEM::StartShake) + 1 == detail::kCameraEMNames.size());

// An enumeration usable as an event key.
template <typename E>
concept EventEnum = std::is_enum_v<E> && requires(E value) {
  { EventName(value) } -> std::same_as<std::string_view>;
};

}  // namespace game
