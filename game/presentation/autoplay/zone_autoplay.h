#pragma once
// ZoneAutoplay: the built-in player's errands to the zone plots. Between digging and selling it takes the
// stick from the level's DigAutoplay and SellAutoplay (both disabled meanwhile) for one errand at a time:
//   Buy       an offered zone the coins pay for: drive onto the plot, press the panel's buy button;
//   Collect   the generator's (or the cleaner's) waiting units, when the load box has room for them;
//   HandIn    a full load at a bought cleaner with room: drive to it and press its largest batch button;
// then gives the stick back. At the generator it also buys the cheaper upgrade when the coins cover it
// with a margin. An errand that makes no headway for errandTimeout seconds is dropped and not tried again
// for cooldown seconds. Without a vehicle, a script or the two drivers it does nothing.
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/ref.h"

namespace vl {
class Engine;
class Scene;
}  // namespace vl

namespace game {

class CollectableSandStacksManager;
class DigAutoplay;
class PlayerController;
class SellAutoplay;
class ZoneSaler;
class ZoneSandCleanerHandler;
class ZoneSandGeneratorHandler;

class ZoneAutoplay {
 public:
  enum class Errand { None, Buy, CollectGenerator, CollectCleaner, HandIn };

  explicit ZoneAutoplay(vl::Engine& engine) : engine_(engine) {}
  void Tick();  // once per frame, after the frame

  float arriveDistance = 1.0f;  // metres
  float errandTimeout = 30.0f;  // seconds
  float cooldown = 45.0f;       // seconds before a dropped errand is tried again
  int collectAtLeast = 10;      // waiting units worth a drive
  int upgradeMargin = 150;      // coins kept after a generator upgrade

  Errand errand() const { return errand_; }
  int errandsDone() const { return done_; }

 private:
  struct Level {
    PlayerController* vehicle = nullptr;
    DigAutoplay* digger = nullptr;
    SellAutoplay* seller = nullptr;
    ZoneSandGeneratorHandler* generator = nullptr;
    ZoneSandCleanerHandler* cleaner = nullptr;
  };
  bool Find(Level& level);
  bool Choose(const Level& level);
  void Begin(Errand errand, const glm::vec3& target, const Level& level);
  void End(const Level& level, bool done);
  void OnArrived(const Level& level, float dt);
  int FreeCells(const Level& level) const;
  int FilledCells(const Level& level) const;

  vl::Engine& engine_;
  vl::Scene* scene_ = nullptr;
  Errand errand_ = Errand::None;
  vl::Ref<ZoneSaler> buying_;
  glm::vec3 target_{0.0f};
  float elapsed_ = 0.0f;
  float waited_ = 0.0f;
  float cooldownLeft_[5] = {0, 0, 0, 0, 0};
  float searchIn_ = 0.0f;
  int done_ = 0;
  // What Find found, kept between its searches.
  static constexpr float kRefindSeconds = 2.0f;
  float refindIn_ = 0.0f;
  vl::Ref<DigAutoplay> digger_;
  vl::Ref<SellAutoplay> seller_;
  vl::Ref<ZoneSandGeneratorHandler> generator_;
  vl::Ref<ZoneSandCleanerHandler> cleaner_;
  std::vector<vl::Ref<ZoneSaler>> salers_;  // the zones for sale
  std::vector<ZoneSaler*> found_;           // the search's scratch (kept storage)
};

}  // namespace game
