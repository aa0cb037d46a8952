/*
 * Answers the game's screens frame by frame: Tick looks for an offered bonus first, then the
 * topmost popup, then a Play button, and takes at most one action before it returns. Actions go
 * through Note, which logs them and restarts the frame count that both the reading pause and the
 * idle watch measure from. WatchIdle warns once per idle stretch, with the text WaitingFor builds
 * from the scene. The constructor lends the input this object's script and the destructor takes it
 * back, so the input has to outlive the player.
 */
#include "engine/core/type_cast.h"
#include "game/presentation/autoplay/autoplay_player.h"

#include <fmt/format.h>

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/digging/vehicle/dig_autoplay.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/flow/game_state_handler.h"
#include "game/flow/level_generator.h"
#include "game/flow/level_step_progression.h"
#include "game/ground/tutorial_state.h"
#include "game/meta/tutorial.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/popups/flow_popups.h"
#include "game/presentation/popups/quests_popup.h"
#include "game/meta/sticky_factor.h"
#include "game/presentation/popups/bonus_level_popup.h"
#include "game/presentation/popups/chest_popup.h"
#include "game/presentation/popups/license_popup.h"
#include "game/presentation/popups/magnet_popup.h"
#include "game/presentation/popups/rate_game_popup.h"
#include "game/presentation/popups/start_game_popup.h"
#include "game/presentation/popups/step_complete_popup.h"
#include "game/presentation/popups/sticky_factor_popup.h"
#include "game/presentation/popups/welcome_back_popup.h"
#include "game/presentation/start_game_control.h"
#include "game/sale/next_level_handle.h"
#include "game/sale/sell_autoplay.h"
#include "game/services/desktop_publisher_services.h"
#include "game/toolkit/log_line.h"

namespace game {
namespace {
AutoplayPlayer* g_instance = nullptr;
// A person takes a moment to read a popup before pressing its button (frames at 60 per second).
constexpr int kReadingFrames = 20;
}  // namespace

AutoplayPlayer::AutoplayPlayer(vl::Engine& engine, vl::Input& input) : engine_(engine), input_(input) {
  // The input gets the address of a member, so this object must stay where it is until the
  // destructor detaches the script.
  input_.AttachScript(&script_);
  lastAction_.reserve(64);  // room for the longest note, so noting an action in play allocates nothing
  g_instance = this;
}

AutoplayPlayer::~AutoplayPlayer() {
  // Detaches only its own script: one attached by other code since then stays, and so does a newer
  // player's g_instance below.
  if (input_.Script() == &script_) input_.DetachScript();
  if (g_instance == this) g_instance = nullptr;
}

AutoplayPlayer* AutoplayPlayer::Instance() { return g_instance; }

void AutoplayPlayer::Note(const char* action) {
  lastAction_ = action;  // the room grows to the longest note once
  // Tick adds one before it looks at the count, so the tick after an action sees 1, which
  // WatchIdle still takes as activity.
  framesSinceAction_ = 0;
  LogLine("autoplay: {} (frame {})", action, engine_.time().frameCount);
}

void AutoplayPlayer::WatchIdle() {
  const bool steering = script_.Axes() != glm::vec2(0.0f) || script_.HasPendingCommands();
  // A recent press, a stick off centre or commands still queued each end the idle stretch; this is
  // also the one place that arms the warning again.
  if (framesSinceAction_ <= 1 || steering) {  // 1: the frame after a press
    idleSeconds_ = 0.0;
    idleWarned_ = false;
    return;
  }
  // Unscaled time keeps counting while the game's time is slowed or held. At 60 frames per second
  // the 20 seconds pass after about 1200 idle ticks.
  idleSeconds_ += engine_.time().unscaledDeltaTime;
  if (idleWarned_ || idleSeconds_ < kIdleWarningSeconds) return;
  idleWarned_ = true;
  ++idleWarnings_;
  vl::LogWarning(fmt::format("autoplay: nothing to do for {:g} s of game time, waiting for: {}",
                             kIdleWarningSeconds, WaitingFor()));
}

std::string AutoplayPlayer::WaitingFor() const {
  vl::Scene* scene = engine_.activeScene();
  if (!scene) return "a scene to load";
  const GameScreen* screen = GameScreen::Instance;
  // The checks go from the outermost obstacle inwards: no scene, then a popup, then no game
  // started. The first that applies is the whole answer, as those behind it can't matter yet.
  if (Popup* top = screen ? screen->TopPopup() : nullptr)
    return fmt::format("the popup '{}' to {}", top->gameObject().name(), top->isOpened() ? "close" : "open");
  if (!GameStateHandler::Instance || !GameStateHandler::Instance->IsStarted) {
    const StartGameControl* start = scene->FindObjectOfType<StartGameControl>();
    return start && start->CanStart() ? "a new level build to press Play on" : "a Play button to press";
  }
  // A game under way with the stick at rest: what the drivers would need to go on.
  std::string wanted;
  // Joins the parts with "; " and puts no separator before the first.
  const auto add = [&wanted](std::string_view part) {
    if (!wanted.empty()) wanted += "; ";
    wanted += part;
  };
  const DigAutoplay* digger = scene->FindObjectOfType<DigAutoplay>();
  if (!digger) add("a digger in the level");
  else if (digger->done()) add("sand the digger can reach");
  else if (!digger->enabled()) add("the seller to hand the stick back");
  const NextLevelHandle* gate = scene->FindObjectOfType<NextLevelHandle>(true);
  // Some gate text is added in each of the three cases, so the result is never empty from here on.
  add(!gate ? "a gate (the level has none)" : gate->isAvailable ? "the open gate to end the level" : "the gate to open");
  if (!TutorialState::Completed() && scene->FindObjectOfType<Tutorial>()) add("the tutorial's tasks to be done");
  const PlayerLogic* logic = PlayerLogic::Instance;
  const PlayerController* vehicle = logic && logic->player() ? logic->player()->Controller.Get() : nullptr;
  if (vehicle && (!vehicle->GetIsReadyToUpdate() || vehicle->GetIsWaitingForStart()))
    add("the game to let the vehicle move");
  // CurrentProgress is taken as a fraction: 0.42 is printed as 42%.
  if (const LevelStepProgression* progression = LevelStepProgression::Instance)
    wanted += fmt::format(" (level progress {:.0f}%)", progression->CurrentProgress * 100.0f);
  return wanted;
}

// Tells the popup's kind by dynamic_cast and calls the method that leads on from it. Tick also
// passes null when no popup is up; the casts then give null and the result is false. True means an
// action was taken and noted, so the caller has to stop for this tick.
bool AutoplayPlayer::PassPopup(Popup* top) {
  if (auto* daily = dynamic_cast<StickyFactorPopup*>(top)) {
    // Read before CollectButton, because a claim can change these answers and the note has to tell
    // what the press did.
    const bool claimable = StickyFactor::CanEarn() && StickyFactor::DayCount() > 0;
    daily->CollectButton();  // claims while a reward waits, else closes
    Note(claimable ? "claimed the daily reward" : "closed the daily rewards");
    return true;
  }
  if (auto* start = dynamic_cast<StartGamePopup*>(top)) {
    start->Play();
    Note("pressed Play on the start popup");
    return true;
  }
  if (auto* step = dynamic_cast<Popup_Step_Complete*>(top)) {
    step->Click();
    Note("went on from a completed step");
    return true;
  }
  if (auto* chest = dynamic_cast<ChestPopup*>(top)) {
    chest->Next();
    Note("went on from a chest");
    return true;
  }
  if (auto* bonus = dynamic_cast<BonusLevelPopup*>(top)) {
    bonus->NoThanks();
    Note("passed on a bonus level");
    return true;
  }
  if (auto* welcome = dynamic_cast<WelcomeBackPopup*>(top)) {
    welcome->Continue();
    Note("read what the idle buildings made");
    return true;
  }
  if (auto* magnet = dynamic_cast<MagnetPopup*>(top)) {
    magnet->Take();  // the magnet pays for itself in one pass over a field
    Note("took the magnet");
    return true;
  }
  if (auto* rate = dynamic_cast<RateGamePopup*>(top)) {
    rate->No();  // a run never opens a browser
    Note("answered the rating request");
    return true;
  }
  return false;
}

// The order of the checks is their priority: the offer comes before popups, popups with their own
// answer before the general Close, and Play only when nothing is up. WatchIdle runs ahead of the
// early returns so that idle time is counted on ticks that end in one of them too.
void AutoplayPlayer::Tick() {
  ++framesSinceAction_;
  WatchIdle();
  vl::Scene* scene = engine_.activeScene();
  if (!scene) return;
  // An offered bonus is a choice a player makes after reading it; this one takes it.
  auto* ads = vl::TypeCast<DesktopPublisherServices>(PublisherServices::Instance());
  if (ads && ads->overlay().visible) {
    // The pause is counted from the last noted action, not from when the offer appeared. After an
    // action at tick 0, ticks 1 to 19 return here and tick 20 takes the bonus.
    if (framesSinceAction_ < kReadingFrames) return;
    ads->Take();
    Note("took an offered bonus");
    return;
  }
  GameScreen* screen = GameScreen::Instance;
  Popup* top = screen ? screen->TopPopup() : nullptr;
  // Waits while the popup is still opening, is already closed, or the reading pause since the last
  // action isn't over. A null top passes on to the Play check at the end.
  if (top && (!top->isOpened() || top->isClosed() || framesSinceAction_ < kReadingFrames)) return;

  if (auto* license = vl::TypeCast<LicensePopup>(top)) {
    license->Accept();
    acceptedTerms_ = true;
    Note("accepted the terms");
    return;
  }
  if (vl::TypeCast<TutorialPopup>(top)) {
    // Goes through the scripted mouse instead of a method of the popup, so the tap arrives as
    // input.
    script_.ClickMouse({640, 360});
    Note("tapped through the tutorial popup");
    return;
  }
  if (auto* win = vl::TypeCast<WinPopup>(top)) {
    win->NextLevel();
    Note("went on to the next level");
    return;
  }
  if (auto* lose = vl::TypeCast<LosePopup>(top)) {
    lose->RestartLevel();
    Note("restarted after a fail");
    return;
  }
  if (auto* failed = vl::TypeCast<LevelLoadFailedPopup>(top)) {
    // The count is never reset: the first failed load in this player's life is retried, and any
    // later one quits, which keeps a broken level from looping forever.
    if (loadRetries_++ < 1) {
      failed->Retry();
      Note("retried a failed level load");
    } else {
      failed->Quit();
      Note("quit after a failed level load");
    }
    return;
  }
  if (PassPopup(top)) return;
  // Has to stand before the general Close below, which would otherwise shut the quests before
  // their rewards are claimed.
  if (vl::TypeCast<QuestsPopup>(top)) return;  // the meta errands claim in it and close it
  // Any popup not handled above is simply closed, so an unknown kind doesn't stop the run.
  if (top) {
    top->Close();
    Note("closed a popup");
    return;
  }
  // Searching the scene is a walk over every object: only worth it while no game runs.
  if (GameStateHandler::Instance && GameStateHandler::Instance->IsStarted) return;
  // One game per level build: after a win or a fail the result popup leads on, not Play.
  const SimpleLevelGenerator* generator = scene->FindObjectOfType<SimpleLevelGenerator>();
  // Without a generator the build counts as 0, which still differs from the initial -1 and so
  // allows one game.
  const int build = generator ? generator->levelsBuilt() : 0;
  // Example: a game started on build 1 sets playedBuild_ to 1, and Play isn't pressed again until
  // the generator reports 2.
  if (build == playedBuild_) return;
  StartGameControl* start = scene->FindObjectOfType<StartGameControl>();
  // The build is marked as played only if Click reports success; a refused press leaves
  // playedBuild_ alone and is tried again next tick.
  if (start && start->CanStart() && start->button && start->button->Click()) {
    ++gamesStarted_;
    playedBuild_ = build;
    Note("pressed Play");
  }
}

}  // namespace game
