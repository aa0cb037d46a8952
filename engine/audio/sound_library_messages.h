#pragma once
// The sound library SDL opens on Linux (ALSA) writes its own complaints straight to stderr ("ALSA lib
// confmisc.c:855:(parse_card) cannot find card '0'", four of them on a machine without a sound card) before
// SDL can tell us there is no device. Those lines say nothing a player can act on; the game's one warning
// ("running silent") does. RouteSoundLibraryMessages sends them to the debug log instead.
namespace vl {

// Idempotent; a no-op where the library is not installed. Call before SDL's audio starts.
void RouteSoundLibraryMessages();

}  // namespace vl
