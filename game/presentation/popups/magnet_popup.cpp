/*
 * Fills the magnet offer's text from the live magnet when the popup starts, then passes a yes to
 * that magnet through MagnetPowerUp::Instance, while a no is left to the popup's close.
 */
#include "game/presentation/popups/magnet_popup.h"

#include <cmath>

#include "engine/core/registry.h"
#include "game/upgrades/magnet_power_up.h"

namespace game {
namespace {

// The search resumes after the inserted value, so a value that contains the key is not replaced
// again. The key must not be empty: it would match everywhere and the loop would not end.
void ReplaceAll(std::string& text, std::string_view key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
}

}  // namespace

void MagnetPopup::OnAwake() {
  if (_takeButton) _takeButton->onClick.AddListener([this] { Take(); });
  if (_declineButton) _declineButton->onClick.AddListener([this] { Decline(); });
}

void MagnetPopup::OnStart() {
  const MagnetPowerUp* magnet = MagnetPowerUp::Instance;
  if (!_text || !magnet) return;
  std::string text = _textFormat;
  // Rounded to whole seconds, so 7.5 reads as 8.
  ReplaceAll(text, "{0}", std::to_string(std::lround(magnet->_duration)));
  ReplaceAll(text, "{1}", std::to_string(magnet->_liftingCapacity));
  _text->text = text;
}

void MagnetPopup::Take() {
  if (isClosed()) return;
  // The yes must come before Close, since closing by itself counts as a no.
  if (MagnetPowerUp* magnet = MagnetPowerUp::Instance) magnet->AnswerOffer(true);
  Close();
}

// Closing answers no: the magnet hears it from the popup's close, however the popup closed.
void MagnetPopup::Decline() {
  if (isClosed()) return;
  Close();
}

VL_REGISTER(MagnetPopup) {
  vl::ComponentClass<MagnetPopup>("MagnetPopup")
      .Base<Popup>()
      .Field("_takeButton", &MagnetPopup::_takeButton)
      .Field("_declineButton", &MagnetPopup::_declineButton)
      .Field("_text", &MagnetPopup::_text)
      .Field("_textFormat", &MagnetPopup::_textFormat);
}

}  // namespace game
