/*
 * Keeps the selection as an index into the containers, while the worn skin is remembered globally
 * by ID. Start turns that ID into an index; the next and previous steps move the index, and each
 * path ends in Show, which applies the look. Lock flags are read from the preferences store on
 * each query, so no copy can go stale.
 */
#include "game/upgrades/legacy_skins.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/render/components/mesh_renderer.h"
#include "game/ground/player_stats.h"
#include "game/toolkit/prefs.h"

namespace game {

PlayerSkins* PlayerSkins::Instance = nullptr;

std::string SkinContainer::LockedKey(int32_t id) { return kLockedKeyPrefix + std::to_string(id); }

bool SkinContainer::IsLocked() const {
  // Only the exact text "True" means locked; isStartLocked counts until SetLocked first writes the
  // key.
  return Prefs().GetStringView(LockedKey(ID), isStartLocked ? "True" : "False") == "True";
}

// Changes the store alone: a skin unlocked while selected becomes worn when Show next runs, for
// instance through UpdateSelected.
void SkinContainer::SetLocked(bool locked) const { Prefs().SetString(LockedKey(ID), locked ? "True" : "False"); }

void SkinContainer::Activate() const {
  for (const SkinPartContainer& part : skinPack) {
    if (vl::GameObject* go = part.go.Get()) go->SetActive(true);
    if (vl::MeshRenderer* renderer = part.renderer.Get()) renderer->color = part.material;
  }
}

void PlayerSkins::Awake() { Instance = this; }

void PlayerSkins::OnDestroy() {
  // A newer component may have taken Instance in its Awake; destroying the older one must not
  // clear it.
  if (Instance == this) Instance = nullptr;
}

void PlayerSkins::Start() {
  if (containers.empty()) {
    vl::LogWarning(gameObject().name() + ": PlayerSkins has no containers; the vehicle keeps its own look");
    return;
  }
  const int worn = GlobalParameters::SkinID();
  selectedIndex = 0;
  bool found = false;
  for (size_t i = 0; i < containers.size() && !found; ++i)
    if (containers[i].ID == worn) {
      selectedIndex = static_cast<int>(i);
      found = true;
    }
  // Written even if the first skin is locked, which Show would not do, so SkinID names a listed
  // skin afterwards.
  if (!found) GlobalParameters::SetSkinID(containers[0].ID);
  Show();
}

void PlayerSkins::NextSkin() {
  if (containers.empty()) return;
  selectedIndex = (selectedIndex + 1) % static_cast<int>(containers.size());
  Show();
}

void PlayerSkins::PreviousSkin() {
  if (containers.empty()) return;
  const int n = static_cast<int>(containers.size());
  // Adding n keeps the remainder from going negative: with 3 skins, index 0 gives (0 - 1 + 3) % 3
  // = 2.
  selectedIndex = (selectedIndex - 1 + n) % n;
  Show();
}

void PlayerSkins::UpdateSelected() { Show(); }

void PlayerSkins::Show() {
  if (containers.empty()) return;
  // Hiding comes before Activate, because the list also holds the selected skin's own parts.
  for (const vl::Ref<vl::GameObject>& ref : allDeactivateObjects)
    if (vl::GameObject* go = ref.Get()) go->SetActive(false);
  const SkinContainer& selected = containers[static_cast<size_t>(selectedIndex)];
  // An open skin is worn as well as shown; a locked one is shown as a preview only.
  selected.Activate();
  if (!selected.IsLocked()) GlobalParameters::SetSkinID(selected.ID);
}

const SkinContainer* PlayerSkins::GetSkinData(int& index) const {
  index = selectedIndex;
  // An empty list fails this check too; index has been written by then, even when the result is
  // nullptr.
  if (selectedIndex < 0 || selectedIndex >= static_cast<int>(containers.size())) return nullptr;
  return &containers[static_cast<size_t>(selectedIndex)];
}

VL_REGISTER(LegacySkins) {
  vl::Record<SkinPartContainer>("SkinPartContainer")
      .Field("go", &SkinPartContainer::go)
      .Field("renderer", &SkinPartContainer::renderer)
      .Field("material", &SkinPartContainer::material);
  vl::Record<SkinContainer>("SkinContainer")
      .Field("ID", &SkinContainer::ID)
      .Field("skinPack", &SkinContainer::skinPack)
      .Field("isStartLocked", &SkinContainer::isStartLocked)
      .Field("price", &SkinContainer::price)
      .Field("Name", &SkinContainer::Name);
  vl::ComponentClass<PlayerSkins>("PlayerSkins")
      .Field("containers", &PlayerSkins::containers)
      .Field("allDeactivateObjects", &PlayerSkins::allDeactivateObjects)
      .Field("selectedIndex", &PlayerSkins::selectedIndex);
}

}  // namespace game
