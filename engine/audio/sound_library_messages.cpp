#include "engine/audio/sound_library_messages.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "engine/core/log.h"

namespace vl {
namespace {

// alsa-lib's snd_lib_error_handler_t, declared here so the game needs neither its headers nor a link to it:
// SDL loads the library itself, and dlopen hands us that same copy.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* format,
                              ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

void ToDebugLog(const char* file, int line, const char* function, int err, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  char message[384];
  const int m = std::snprintf(message, sizeof message, "audio: ALSA %s:%d (%s): %s%s", file ? file : "?", line,
                              function ? function : "?", n > 0 ? text : "", err ? " (error)" : "");
  if (m > 0) LogDebug(std::string_view(message, static_cast<size_t>(std::min<int>(m, sizeof message - 1))));
}

}  // namespace

void RouteSoundLibraryMessages() {
  static bool routed = false;
  if (routed) return;
  routed = true;
  // RTLD_NOLOAD would miss a library SDL has not opened yet; a plain open keeps it loaded for SDL to reuse.
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!library) return;
  if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler")))
    set(&ToDebugLog);
}

}  // namespace vl
