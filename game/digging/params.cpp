/*
 * Publishes one component as a globally reachable set of tuning values. The registration block
 * ties field names to members, Awake puts the component into the static Instance, and OnDestroy
 * takes it out again. Code that reads through Instance therefore depends on this component's Awake
 * having run, and has to allow for null before that and after destruction.
 */
#include "game/digging/params.h"

#include "engine/core/registry.h"

namespace game {

// A plain pointer that does not own the component. Its null initialiser is a constant, so it is in
// place before any dynamic initialisation runs, and code executed that early reads null instead of
// an indeterminate value.
Params* Params::Instance = nullptr;

// The latest component to wake wins. If A wakes and then B, Instance points to B, and A stays
// alive but is no longer reachable through it. Another component's Awake can use Instance only if
// this one ran earlier.
void Params::Awake() { Instance = this; }

void Params::OnDestroy() {
  // Only the component that is currently published may clear the pointer. Suppose B wakes before A
  // is destroyed: A then finds Instance equal to B and leaves it alone, whereas an unconditional
  // reset would leave null while B is still alive. When the published component itself goes,
  // Instance becomes null and does not fall back to an older one.
  if (Instance == this) Instance = nullptr;
}

VL_REGISTER(Params) {
  // Each entry pairs a text name with a pointer to a member. The compiler checks the member, so a
  // misspelt one fails to build, but it cannot check the text: a changed string still compiles and
  // registers the field under a different name. Renaming a member therefore needs care to keep its
  // string the same wherever existing data relies on it. A newly added member is not part of this
  // registration until it gets an entry of its own.
  vl::ComponentClass<Params>("Params")
      .Field("isJoystickEnabled", &Params::isJoystickEnabled)
      .Field("distToThrowCoalInFurnace", &Params::distToThrowCoalInFurnace)
      .Field("distToThrowHumansInHouse", &Params::distToThrowHumansInHouse)
      .Field("distToCollide", &Params::distToCollide)
      .Field("slowdownForCoalInShovelCoef", &Params::slowdownForCoalInShovelCoef)
      .Field("slowdownForPickableHumanInShovelCoef", &Params::slowdownForPickableHumanInShovelCoef)
      .Field("iceBounceToPlayerValue", &Params::iceBounceToPlayerValue)
      .Field("furnaceBounceToPlayerValue", &Params::furnaceBounceToPlayerValue)
      .Field("delayBeforeRespawnIceTime", &Params::delayBeforeRespawnIceTime)
      .Field("timeToBurnIce", &Params::timeToBurnIce)
      .Field("coalReceiveCooldownTime", &Params::coalReceiveCooldownTime)
      .Field("comingCoalsMaxCount", &Params::comingCoalsMaxCount)
      .Field("furnaceBurnRadius", &Params::furnaceBurnRadius)
      .Field("timeToBurnCoalInFurnaceSeconds", &Params::timeToBurnCoalInFurnaceSeconds)
      .Field("burnRadiusEnlargeForEachCoalOverdose", &Params::burnRadiusEnlargeForEachCoalOverdose)
      .Field("isDelayAfterBurningEnable", &Params::isDelayAfterBurningEnable)
      .Field("delayAfterBurning", &Params::delayAfterBurning)
      .Field("oneGoldForCoalsOverdoseInCount", &Params::oneGoldForCoalsOverdoseInCount)
      .Field("burnRadiusEnlargeSpeed", &Params::burnRadiusEnlargeSpeed)
      .Field("burnRadiusDecreaseSpeed", &Params::burnRadiusDecreaseSpeed)
      .Field("barrelBurnRadius", &Params::barrelBurnRadius)
      .Field("barrelPlayerSlowCoef", &Params::barrelPlayerSlowCoef)
      .Field("activateTorchWhenPlayerCollide", &Params::activateTorchWhenPlayerCollide)
      .Field("activateTorchWhenFurnaceBurn", &Params::activateTorchWhenFurnaceBurn)
      .Field("torchBurnRadiusEnlargeSpeed", &Params::torchBurnRadiusEnlargeSpeed)
      .Field("fireThrowDuration", &Params::fireThrowDuration)
      .Field("firesThrowCount", &Params::firesThrowCount)
      .Field("fireThrowDurationIncrementValueForStep", &Params::fireThrowDurationIncrementValueForStep)
      .Field("playerWoodmansSpeed", &Params::playerWoodmansSpeed)
      .Field("humanSpawnTime", &Params::humanSpawnTime)
      .Field("humansStopChopTreesAtCount", &Params::humansStopChopTreesAtCount)
      .Field("bridgeReceiveLogsDelayTime", &Params::bridgeReceiveLogsDelayTime)
      .Field("woodmansChopTreeTime", &Params::woodmansChopTreeTime)
      .Field("destroyedTreeAngle", &Params::destroyedTreeAngle)
      .Field("destroyedTreeLogsCount", &Params::destroyedTreeLogsCount)
      .Field("finishGoldMinDropLimits", &Params::finishGoldMinDropLimits)
      .Field("finishGoldMaxDropLimits", &Params::finishGoldMaxDropLimits)
      .Field("finishGoldDropThrowStrengthLimits", &Params::finishGoldDropThrowStrengthLimits)
      .Field("slowdownWhenDigTime", &Params::slowdownWhenDigTime)
      .Field("isResConvertIntoBalls", &Params::isResConvertIntoBalls)
      .Field("isResConvertIntoStorage", &Params::isResConvertIntoStorage)
      .Field("initResSphereScale", &Params::initResSphereScale)
      .Field("paintTransparentDecalScaleCoef", &Params::paintTransparentDecalScaleCoef)
      .Field("paintSphereDecalScaleCoef", &Params::paintSphereDecalScaleCoef)
      .Field("isMeshParticlesSpawnEnabled", &Params::isMeshParticlesSpawnEnabled)
      .Field("distToCellToSpawnMeshParticles", &Params::distToCellToSpawnMeshParticles)
      .Field("collideDistWithGenCells", &Params::collideDistWithGenCells)
      .Field("meshParticlesThrowToStorageDuration", &Params::meshParticlesThrowToStorageDuration)
      .Field("meshParticlesAutothrowToStorageTime", &Params::meshParticlesAutothrowToStorageTime)
      .Field("meshParticlesAutothrowWhenNoSliceTime", &Params::meshParticlesAutothrowWhenNoSliceTime)
      .Field("meshParticlesCountToGroup", &Params::meshParticlesCountToGroup)
      .Field("meshParticlesCountToGroupInSnake", &Params::meshParticlesCountToGroupInSnake)
      .Field("isNeedDropExcessParticlesFromShovel", &Params::isNeedDropExcessParticlesFromShovel)
      .Field("maxMeshParticlesInsideCount", &Params::maxMeshParticlesInsideCount)
      .Field("maxMeshParticlesIncrementPerWidthLevel", &Params::maxMeshParticlesIncrementPerWidthLevel)
      .Field("isSnowBurnWithAbsoluteValues", &Params::isSnowBurnWithAbsoluteValues)
      .Field("burnAreaStartFrozeAtAbsoluteValue", &Params::burnAreaStartFrozeAtAbsoluteValue)
      .Field("burnAreaStartFrozeAtDistCoefPercents", &Params::burnAreaStartFrozeAtDistCoefPercents)
      .Field("burnAreaStartBurnSnowAtDistCoefPercents", &Params::burnAreaStartBurnSnowAtDistCoefPercents)
      .Field("isNeedShowGeneratedGridCells", &Params::isNeedShowGeneratedGridCells)
      .Field("isNeedShowGizmosOfGeneratedGridCells", &Params::isNeedShowGizmosOfGeneratedGridCells)
      .Field("timeToShowPopupAtFinish", &Params::timeToShowPopupAtFinish)
      .Field("fallingTextSpawnRandLimits", &Params::fallingTextSpawnRandLimits);
}

}  // namespace game
