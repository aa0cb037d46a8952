/*
 * Turns the three values given to Init into the popup's lines of text and wires the button to
 * Continue, which only closes the popup. Labels and button are optional references, each tested
 * before use.
 */
#include "game/presentation/popups/welcome_back_popup.h"

#include <cmath>
#include <string>

#include "engine/core/registry.h"

namespace game {
namespace {

// Part minutes are dropped, then the unit grows with the length: 3,725 s is 62 minutes and reads
// "1 h 2 min.", while 48 hours or more shows whole days only, so 71 hours reads "2 days."
std::string Away(double seconds) {
  const long minutes = std::lround(std::floor(seconds / 60.0));
  if (minutes < 60) return "You were away for " + std::to_string(minutes) + " minutes.";
  const long hours = minutes / 60;
  if (hours < 48) return "You were away for " + std::to_string(hours) + " h " + std::to_string(minutes % 60) + " min.";
  return "You were away for " + std::to_string(hours / 24) + " days.";
}

}  // namespace

void WelcomeBackPopup::OnAwake() {
  if (continueButton) continueButton->onClick.AddListener([this] { Continue(); });
}

void WelcomeBackPopup::Init(double awaySeconds, int64_t generated, int64_t cleaned) {
  if (_awayText) _awayText->text = Away(awaySeconds);
  // One positive count is enough for both lines to show numbers, so the other may read "+0". With
  // neither, the cleaner line is emptied, because a reused popup could still hold the text of an
  // earlier showing.
  const bool any = generated > 0 || cleaned > 0;
  if (_generatorText)
    _generatorText->text = any ? "Sand generator: +" + std::to_string(generated) + " sand"
                               : "Your idle buildings work while you are away.";
  if (_cleanerText) _cleanerText->text = any ? "Sand cleaner: +" + std::to_string(cleaned) + " clean sand" : "";
}

void WelcomeBackPopup::Continue() { Close(); }

VL_REGISTER(WelcomeBackPopup) {
  vl::ComponentClass<WelcomeBackPopup>("WelcomeBackPopup")
      .Base<Popup>()
      .Field("_awayText", &WelcomeBackPopup::_awayText)
      .Field("_generatorText", &WelcomeBackPopup::_generatorText)
      .Field("_cleanerText", &WelcomeBackPopup::_cleanerText)
      .Field("continueButton", &WelcomeBackPopup::continueButton);
}

}  // namespace game
