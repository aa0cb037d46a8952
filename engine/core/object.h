#pragma once
// Base of everything that lives in a scene and can be referenced weakly: game objects and components.
#include <cstdint>
#include <memory>
#include <string>

namespace vl {

// Shared by an object and every Ref to it; flips to false when the object is really destroyed
// (at the end of the frame in which Destroy was called), never before.
struct Liveness {
  bool alive = true;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  uint64_t instanceId() const { return instanceId_; }  // unique for the process, never reused
  bool isDestroyRequested() const { return destroyRequested_; }
  const std::shared_ptr<Liveness>& liveness() const { return liveness_; }

 private:
  friend class Scene;
  std::string name_;
  uint64_t instanceId_;
  std::shared_ptr<Liveness> liveness_;
  bool destroyRequested_ = false;
};

}  // namespace vl
