/*
 * Compares the stored last-seen time with the present once per component and opens the popup when
 * the gap is long enough. Awake reads the stored time before this component writes it; the first
 * loader-hidden event runs the check, and later ones only refresh the stored time. The result is
 * also kept in a file-level value that outlives the component.
 */
#include "game/presentation/welcome_back.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/ground/events/game_flow_events.h"
#include "game/ground/popup_host.h"
#include "game/meta/daily_reward_schedule.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/popups/welcome_back_popup.h"
#include "game/toolkit/prefs.h"
#include "game/zones/zone_stats.h"

namespace game {

namespace {
WelcomeBack::Shown g_shown;
}

const WelcomeBack::Shown& WelcomeBack::LastShown() { return g_shown; }
void WelcomeBack::ResetLastShown() { g_shown = Shown{}; }

void WelcomeBack::Awake() {
  // A missing or unreadable date leaves lastSeen_ at -1, which OnLevelShown takes for a first
  // start.
  if (auto ticks = ParseDateTicks(Prefs().GetStringView(kLastSeenKey))) lastSeen_ = *ticks;
  EventManager::Add(GameFlowEvents::kHideLoader, MakeCallback<&WelcomeBack::OnLevelShown>(this)).AddTo(dispose_);
}

void WelcomeBack::OnDestroy() {
  StoreLastSeen();
  dispose_.Dispose();
}

void WelcomeBack::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) StoreLastSeen();
}

void WelcomeBack::OnApplicationPause(bool paused) {
  if (paused) StoreLastSeen();
}

void WelcomeBack::StoreLastSeen() {
  // The write is skipped when the engine or its store is gone, which matters because OnDestroy
  // calls this too.
  if (vl::Engine* engine = vl::Engine::Instance(); engine && engine->Get<vl::PreferencesStore>())
    Prefs().SetString(kLastSeenKey, FormatDateTicks(engine->wallClock().UtcNow()));
}

void WelcomeBack::OnLevelShown() {
  if (checked_) {
    StoreLastSeen();
    return;
  }
  // Set ahead of the returns below, so a short absence or a missing screen also uses up the one
  // check.
  checked_ = true;
  const int64_t now = engine().wallClock().UtcNow();
  // This changes the stored text but not lastSeen_, so the gap below is still measured from the
  // time read in Awake.
  StoreLastSeen();
  if (lastSeen_ < 0) return;  // a first start: nobody was away
  const double away = static_cast<double>(now - lastSeen_) / vl::kTicksPerSecond;
  // The limit itself does not count: 600 s stops here by default and 601 s goes on. A clock set
  // back gives a negative gap and stops here as well.
  if (away <= minimumAbsenceSeconds) return;
  const ZoneStats& made = ZoneStats::Get();
  BaseScreen* screen = GameScreen::Instance;
  if (!screen) return;
  shown_ = true;
  const int64_t generated = made.generatorProducedOffline, cleaned = made.cleanerProducedOffline;
  g_shown = Shown{away, generated, cleaned};
  // The lambda holds copies of the numbers, so it depends neither on this component nor on later
  // changes to the statistics.
  screen->OpenPopup(kPopupName, /*skipBlackButton=*/false, [away, generated, cleaned](Popup& popup) {
    if (auto* welcome = dynamic_cast<WelcomeBackPopup*>(&popup)) welcome->Init(away, generated, cleaned);
  });
}

VL_REGISTER(WelcomeBack) {
  vl::ComponentClass<WelcomeBack>("WelcomeBack")
      .Base<AsyncMono>()
      .Field("minimumAbsenceSeconds", &WelcomeBack::minimumAbsenceSeconds);
}

}  // namespace game
