#pragma once
// CollectionMuseum: the level's museum of collections. At creation it gathers its tabs (the children of the
// tabs holder that carry a CollectionTab) and, within each, the podiums, in child order: that order is the
// order pieces fill items in, across all tabs.
//
// The museum view: ShowCollection flies the camera to cameraMovePosTrans and turns it to
// cameraLookRotationEuler, the gameplay HUD hidden and the vehicle stopped; HideCollection gives them back.
// A view asked for while another camera move runs is refused (the controls never wait on a flight that will
// not answer), and a view whose camera does not answer within kViewTimeout seconds is given up, the
// controls given back.
//
// CollectionClaimer pays the current tab's reward once, when it is complete.
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"

namespace game {

struct CollectionData;
struct CollectionItemData;
class CollectionItem;
class CollectionPodium;
class CollectionTab;
class CollectionTabsManager;

class CollectionMuseum : public vl::Component {
 public:
  static constexpr std::string_view kSharedClaimedKey = "_is_reward_claimed_is_reward_claimed";
  static constexpr float kEnableShowDelay = 0.8f;  // seconds after leaving before the view may open again
  static constexpr float kViewTimeout = 5.0f;      // seconds the camera has to reach the view

  vl::Ref<CollectionTabsManager> tabsManager;
  vl::Ref<vl::GameObject> cameraMovePosTrans;
  glm::vec3 cameraLookRotationEuler{84.5f, 0.0f, 0.0f};  // degrees
  std::vector<vl::Ref<CollectionPodium>> collectionPodiums;
  bool isCollectionShowAvailable = true;
  bool isCollectionHideAvailable = false;

  // The first podium item with fewer pieces than it needs; nullptr (logged) when every item is complete.
  CollectionItem* GetAvailableToFillCollectionItemOnPodium() const;
  CollectionItem* GetCollectionItemOnPodiumWithData(const CollectionItemData& data) const;
  bool GetIsCollectionWithDataComplete(std::string_view collectionId) const;
  bool ShowCollection();  // false when refused
  void HideCollection();
  void EnableShow() { isCollectionShowAvailable = true; }
  void UpdateRelatedUI();
  bool IsCollectionShowAvailable() const { return isCollectionShowAvailable; }
  bool IsCollectionHideAvailable() const { return isCollectionHideAvailable; }
  bool IsViewing() const { return viewing_; }  // HUD hidden, vehicle stopped

  // The collections button's fill for `current` of `target` pieces: one decimal place, ties to even.
  static float FillValue(int current, int target);

  void Awake() override;  // gathers tabs and podiums
  void Start() override;  // reads an old shared claimed flag once
  void Update() override;
  void OnDisable() override;  // a view still open gives the controls back

 private:
  void TakeControls();
  void GiveControlsBack();
  vl::Routine ViewTimeout();
  vl::Routine EnableShowLater();
  void MigrateSharedClaimedFlag();
  bool viewing_ = false;
  bool arrived_ = false;
};

class CollectionClaimer : public vl::Component {
 public:
  int claimRewardsCount = 0;

  bool Claim();  // true when it paid
  static int claimedCount();  // collections claimed in this process (the report)
  void AddRewardToClaimInCount(int count) { claimRewardsCount += count; }
  void Awake() override;
  void OnApplicationFocus(bool hasFocus) override;
};

}  // namespace game
