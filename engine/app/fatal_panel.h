#pragma once
// The fatal message a windowed player sees when the game cannot go on: a plain full-screen panel over
// everything else in the scene, the message, and one Exit button. Built from the engine's own UI, so it
// needs no data (the data may be what is broken) and no platform message box.
#include <functional>
#include <string_view>

namespace vl {

class GameObject;
class Scene;

inline constexpr int kFatalPanelSortingOrder = 1000;  // above every canvas of the game

// Adds the panel to scene; onExit runs when Exit is clicked.
GameObject& ShowFatalPanel(Scene& scene, std::string_view message, std::function<void()> onExit);

}  // namespace vl
