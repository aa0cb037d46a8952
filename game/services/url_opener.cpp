#include "game/services/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace game {

bool IsOpenableUrl(std::string_view url) {
  const bool scheme = url.starts_with("https://") || url.starts_with("http://");
  if (!scheme || url.size() > 2048) return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

BrowserLaunch::~BrowserLaunch() {
  if (pid_ > 0) waitpid(pid_, nullptr, WNOHANG);
}

BrowserLaunch::Outcome BrowserLaunch::Start(const std::string& url, const char* opener) {
  if (pid_ > 0) waitpid(pid_, nullptr, WNOHANG);
  pid_ = -1;
  outcome_ = Outcome::Failed;
  if (!IsOpenableUrl(url)) return outcome_;
  char* argv[] = {const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) return outcome_;
  pid_ = pid;
  outcome_ = Outcome::Pending;
  return outcome_;
}

BrowserLaunch::Outcome BrowserLaunch::Poll() {
  if (outcome_ != Outcome::Pending) return outcome_;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == 0) return outcome_;  // still running
  pid_ = -1;
  // Reaped by someone else (ECHILD) tells nothing: count it as opened rather than nag the player.
  if (done < 0) return outcome_ = errno == ECHILD ? Outcome::Opened : Outcome::Failed;
  outcome_ = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::Opened : Outcome::Failed;
  return outcome_;
}

bool OpenUrlInBrowser(const std::string& url) {
  // One launch kept for the process: each new one reaps the one before, so none lingers as a zombie.
  static BrowserLaunch last;
  return last.Start(url) != BrowserLaunch::Outcome::Failed;
}

}  // namespace game
