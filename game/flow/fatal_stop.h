#pragma once
// The game cannot run past this: the application ends the run, failed, with `reason` (which names the
// file and the place), after showing it to a windowed player. Without an application (tests, tools) the
// reason is only logged as an error.
#include <string>

namespace game {

void StopWithFatalError(const std::string& reason);
// The same, but only for a run with nobody to answer a question (headless); true when it stopped.
bool StopWithFatalErrorIfHeadless(const std::string& reason);

}  // namespace game
