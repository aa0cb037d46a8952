#include "engine/core/object.h"

namespace vl {
namespace {
uint64_t g_nextInstanceId = 1;  // main thread only
}

Object::Object() : instanceId_(g_nextInstanceId++), liveness_(std::make_shared<Liveness>()) {}

Object::~Object() { liveness_->alive = false; }

}  // namespace vl
