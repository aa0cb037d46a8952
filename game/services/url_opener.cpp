#include "game/services/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>

extern char** environ;

namespace game {

bool IsOpenableUrl(std::string_view url) {
  const bool scheme = url.starts_with("https://") || url.starts_with("http://");
  if (!scheme || url.size() > 2048) return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

bool OpenUrlInBrowser(const std::string& url) {
  if (!IsOpenableUrl(url)) return false;
  // A child we do not wait for would linger as a zombie: let the system reap it.
  std::signal(SIGCHLD, SIG_IGN);
  char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  return posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0;
}

}  // namespace game
