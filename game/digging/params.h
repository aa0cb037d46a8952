#pragma once
// Params: the global tuning of digging, the shovel and the storage, one per game scene (authored in
// Templates/Resources/Params.json). Fields keep their declaration order and constructor defaults; a field
// marked "prototype" is read only by the prototype level elements (ice, furnaces, torches, barrels, bridges,
// runner humans), and "unused" ones are kept so that older data still reads.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace game {

class Params final : public vl::Component {
 public:
  static Params* Instance;  // the live tuning; nullptr outside a game scene

  bool isJoystickEnabled = false;             // show the on-screen joystick images (else hidden by opacity)
  float distToThrowCoalInFurnace = 1.0f;      // prototype
  float distToThrowHumansInHouse = 2.0f;      // unused
  float distToCollide = 2.0f;                 // prototype (torch)
  float slowdownForCoalInShovelCoef = 0.02f;  // unused
  float slowdownForPickableHumanInShovelCoef = 0.12f;       // unused
  float iceBounceToPlayerValue = 5.0f;                      // unused
  float furnaceBounceToPlayerValue = 3.0f;                  // unused
  float delayBeforeRespawnIceTime = 1.0f;                   // prototype (ice), seconds
  float timeToBurnIce = 1.25f;                              // prototype (ice), seconds
  float coalReceiveCooldownTime = 0.1f;                     // unused
  int32_t comingCoalsMaxCount = 10;                         // unused
  float furnaceBurnRadius = 10.0f;                          // unused
  int32_t timeToBurnCoalInFurnaceSeconds = 10;              // unused
  float burnRadiusEnlargeForEachCoalOverdose = 0.1f;        // unused
  bool isDelayAfterBurningEnable = true;                    // unused
  float delayAfterBurning = 1.0f;                           // unused
  int32_t oneGoldForCoalsOverdoseInCount = 1;               // unused
  float burnRadiusEnlargeSpeed = 5.0f;                      // prototype (torch)
  float burnRadiusDecreaseSpeed = 1.75f;                    // prototype (torch)
  float barrelBurnRadius = 3.33f;                           // prototype (barrel)
  float barrelPlayerSlowCoef = 0.12f;                       // unused
  bool activateTorchWhenPlayerCollide = true;               // prototype (torch)
  bool activateTorchWhenFurnaceBurn = true;                 // unused
  float torchBurnRadiusEnlargeSpeed = 5.0f;                 // prototype (torch)
  float fireThrowDuration = 1.1f;                           // unused
  int32_t firesThrowCount = 3;                              // unused
  float fireThrowDurationIncrementValueForStep = 0.48f;     // unused
  float playerWoodmansSpeed = 12.0f;                        // unused
  float humanSpawnTime = 1.0f;                              // unused
  int32_t humansStopChopTreesAtCount = 3;                   // unused
  float bridgeReceiveLogsDelayTime = 0.1f;                  // unused
  float woodmansChopTreeTime = 1.0f;                        // unused
  int32_t destroyedTreeAngle = 125;                         // unused
  int32_t destroyedTreeLogsCount = 3;                       // unused
  glm::vec2 finishGoldMinDropLimits{1.0f, 1.0f};            // unused
  glm::vec2 finishGoldMaxDropLimits{2.2f, 2.2f};            // unused
  glm::vec2 finishGoldDropThrowStrengthLimits{1.2f, 1.5f};  // unused
  float slowdownWhenDigTime = 0.5f;                   // seconds the vehicle stays slowed after a dug cell
  bool isResConvertIntoBalls = false;                 // shovel pieces gather into sand balls (prototype mode)
  bool isResConvertIntoStorage = true;                // shovel pieces go on into the load box
  glm::vec3 initResSphereScale{0.25f, 0.25f, 0.25f};  // starting scale of a sand ball
  float paintTransparentDecalScaleCoef = 0.45f;       // size of the dug-track decal under the shovel, metres
  float paintSphereDecalScaleCoef = 0.2f;             // size of the spot a piece landing on a ball leaves
  bool isMeshParticlesSpawnEnabled = false;           // master switch: dug cells spawn sand pieces
  float distToCellToSpawnMeshParticles = 0.4f;        // squared metres between a dug cell and a spawn point
  float collideDistWithGenCells = 1.92f;              // metres: a cell's distance test against a transform
  float meshParticlesThrowToStorageDuration = 0.3f;   // unused
  float meshParticlesAutothrowToStorageTime = 2.0f;   // seconds standing still before the shovel empties
  float meshParticlesAutothrowWhenNoSliceTime = 2.0f;  // seconds without digging before it empties
  int32_t meshParticlesCountToGroup = 10;           // pieces kept in view in the shovel; scaled by frame rate
  int32_t meshParticlesCountToGroupInSnake = 40;    // pieces that make one sand ball
  bool isNeedDropExcessParticlesFromShovel = true;  // a full load lets surplus pieces fly off the shovel
  int32_t maxMeshParticlesInsideCount = 100;        // base shovel capacity, pieces
  int32_t maxMeshParticlesIncrementPerWidthLevel = 15;    // capacity added per shovel width level
  bool isSnowBurnWithAbsoluteValues = true;               // prototype (burn areas)
  float burnAreaStartFrozeAtAbsoluteValue = 3.0f;         // prototype (burn areas)
  float burnAreaStartFrozeAtDistCoefPercents = 0.8f;      // unused
  float burnAreaStartBurnSnowAtDistCoefPercents = 0.75f;  // prototype (burn areas)
  bool isNeedShowGeneratedGridCells = false;              // debug: a small sphere at every generated cell
  bool isNeedShowGizmosOfGeneratedGridCells = false;      // debug drawing of cells (authoring view)
  float timeToShowPopupAtFinish = 4.0f;                   // unused
  glm::vec2 fallingTextSpawnRandLimits{1.0f, 1.0f};       // unused

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
