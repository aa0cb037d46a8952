#pragma once
// The older, index-based skins of the vehicle, kept beside the numbered skins for levels built with them.
//
//   SkinContainer  one skin: its parts (an object each, with the renderer that takes the part's look), a
//                  price and a lock flag of its own, the text "True" or "False" under "SKIN_LOCKED_<ID>"
//                  (absent: isStartLocked)
//   PlayerSkins    the list of containers and the selection: the skin worn is the global SkinID. Next and
//                  Previous go round the list; the selected skin is shown, and worn (SkinID) when it is
//                  open; a locked one is only shown, as a preview of what its price buys.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class GameObject;
class MeshRenderer;
}  // namespace vl

namespace game {

struct SkinPartContainer {
  vl::Ref<vl::GameObject> go;
  vl::Ref<vl::MeshRenderer> renderer;
  glm::vec4 material{1.0f};  // the part's look: our renderer's materials are a tint over the mesh's own
};

struct SkinContainer {
  static constexpr const char* kLockedKeyPrefix = "SKIN_LOCKED_";

  int32_t ID = 0;
  std::vector<SkinPartContainer> skinPack;
  bool isStartLocked = false;
  int32_t price = 0;
  std::string Name;

  static std::string LockedKey(int32_t id);
  bool IsLocked() const;
  void SetLocked(bool locked) const;
  void Activate() const;  // every part's object shown, its renderer given the part's look
};

class PlayerSkins : public vl::Component {
 public:
  static PlayerSkins* Instance;

  std::vector<SkinContainer> containers;
  std::vector<vl::Ref<vl::GameObject>> allDeactivateObjects;  // every part of every skin
  int selectedIndex = 0;

  void Awake() override;
  void Start() override;  // the worn skin (index 0 when SkinID names none) is selected and shown
  void OnDestroy() override;
  void NextSkin();
  void PreviousSkin();
  void UpdateSelected();  // shows the selected skin again
  const SkinContainer* GetSkinData(int& index) const;  // the selected container (nullptr when none)

 private:
  void Show();
};

}  // namespace game
