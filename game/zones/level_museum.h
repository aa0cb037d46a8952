#pragma once
// ILevelMuseum: whether the current level has its collection museum, which the idle buildings' panels need
// before they show the collections an upgrade requires. CustomLevelHolder (the flow) implements it and
// provides it to the engine while it lives: engine().Get<ILevelMuseum>(), nullptr outside a game scene.
namespace game {

class ILevelMuseum {
 public:
  virtual bool CurrentLevelHasMuseum() const = 0;  // false too while no level is registered

 protected:
  ~ILevelMuseum() = default;
};

}  // namespace game
