#pragma once
// Opens a web address with the desktop's opener (xdg-open), without a shell: the address is one argument,
// so nothing in it can run a command. Only http and https addresses are opened.
//
// The opener's answer comes later: xdg-open exits 0 once a browser took the address, and non-zero when the
// desktop has none (or no opener runs at all). BrowserLaunch reads that answer without blocking the frame,
// so the game can tell the player where the page is instead of doing nothing.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace game {

bool IsOpenableUrl(std::string_view url);  // http(s)://, no control characters
// Starts the opener and does not wait for its answer (a popup that closes at once); false when the address
// is refused or no opener can be started.
bool OpenUrlInBrowser(const std::string& url);

class BrowserLaunch {
 public:
  enum class Outcome { None, Pending, Opened, Failed };

  BrowserLaunch() = default;
  ~BrowserLaunch();  // a launch still pending is left to finish; its exit is reaped when it comes
  BrowserLaunch(const BrowserLaunch&) = delete;
  BrowserLaunch& operator=(const BrowserLaunch&) = delete;

  // Starts the opener (a launch still pending is forgotten). Failed at once for an address that is refused
  // or when no opener can be started; else Pending.
  Outcome Start(const std::string& url, const char* opener = "xdg-open");
  // Pending until the opener exits; then Opened (it exited 0) or Failed. Never blocks.
  Outcome Poll();
  Outcome outcome() const { return outcome_; }

 private:
  pid_t pid_ = -1;
  Outcome outcome_ = Outcome::None;
};

}  // namespace game
