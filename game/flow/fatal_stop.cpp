/*
 * Both stops look the application up through the engine singleton at each call, so they can run
 * with no engine: the first then only logs, and the headless one returns false.
 */
#include "game/flow/fatal_stop.h"

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game {
namespace {
vl::Application* App() {
  vl::Engine* engine = vl::Engine::Instance();
  return engine ? engine->Get<vl::Application>() : nullptr;
}
}  // namespace

void StopWithFatalError(const std::string& reason) {
  if (vl::Application* app = App())
    app->FatalStop(reason);
  else
    vl::LogError(reason);
}

bool StopWithFatalErrorIfHeadless(const std::string& reason) {
  vl::Application* app = App();
  if (!app || !app->headless()) return false;
  app->FatalStop(reason);
  return true;
}

}  // namespace game
