/*
 * Logs any detail ahead of the message, then throws both to the caller.
 */
#include "engine/core/fatal_error.h"

#include "engine/core/log.h"

namespace vl {

void Fatal(const std::string& message, const std::string& detail) {
  if (!detail.empty()) LogError(detail);
  LogError(message);
  throw FatalError(message, detail);
}

}  // namespace vl
