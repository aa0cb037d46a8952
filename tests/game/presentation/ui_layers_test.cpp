// One drawing order for the whole UI, as the shipped data sets it: the HUD below 20 (the game's own HUD at
// 10, the HUDs of levels and their templates anywhere in 0..19, in their own order), the loading cover at
// 20, popups at 30 and overlays at 40. So a level's HUD never draws over the loading cover, a popup or the
// offer overlay, and the loader's cover never over the terms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path DataRoot() {
  const char* root = std::getenv("VL_DATA_ROOT");
  return root ? fs::path(root) : fs::path("data");
}

// Every UiCanvas in a template file, by the path of its object, with its sorting order.
void CollectCanvases(const json& node, const std::string& path, std::map<std::string, int>& out) {
  if (!node.is_object()) return;
  const std::string here = path + "/" + node.value("name", std::string("?"));
  if (node.contains("components"))
    for (const json& c : node["components"])
      if (c.value("type", "") == "UiCanvas") out[here] = c.value("sortingOrder", 0);
  if (node.contains("children"))
    for (const json& child : node["children"]) CollectCanvases(child, here, out);
}

std::map<std::string, int> CanvasesOf(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const json doc = json::parse(text.str(), nullptr, false, /*ignore_comments=*/true);
  EXPECT_FALSE(doc.is_discarded()) << file;
  std::map<std::string, int> canvases;
  CollectCanvases(doc, file.string(), canvases);
  return canvases;
}

TEST(UiLayers, EveryShippedCanvasSitsOnALayerAndTheLayersStackInOrder) {
  const std::set<int> sceneLayers = {10, 20, 30, 40};
  int seen = 0;
  for (const auto& entry : fs::recursive_directory_iterator(DataRoot())) {
    if (entry.path().extension() != ".json") continue;
    const bool scene = fs::relative(entry.path(), DataRoot()).string().starts_with("Scenes/");
    for (const auto& [path, order] : CanvasesOf(entry.path())) {
      ++seen;
      if (scene)
        EXPECT_TRUE(sceneLayers.count(order)) << path << " has sortingOrder " << order;
      else  // inside levels and their templates: a HUD
        EXPECT_TRUE(order >= 0 && order < 20) << path << " is a HUD but has sortingOrder " << order;
    }
  }
  EXPECT_GT(seen, 0) << "no canvas found under " << DataRoot();

  const std::map<std::string, int> game = CanvasesOf(DataRoot() / "Scenes/Game.json");
  const auto layerOf = [&](const std::string& name) {
    for (const auto& [path, order] : game)
      if (path.ends_with("/" + name)) return order;
    ADD_FAILURE() << "no canvas " << name << " in Scenes/Game.json";
    return -1;
  };
  EXPECT_LT(layerOf("Canvas"), layerOf("LoaderCanvas"));
  EXPECT_LT(layerOf("LoaderCanvas"), layerOf("PopupCanvas"));
  EXPECT_LT(layerOf("PopupCanvas"), layerOf("OverlayCanvas"));
  const std::map<std::string, int> loader = CanvasesOf(DataRoot() / "Scenes/Loader.json");
  int loaderCover = -1, loaderPopups = -1;
  for (const auto& [path, order] : loader)
    (path.ends_with("/PopupCanvas") ? loaderPopups : loaderCover) = order;
  EXPECT_LT(loaderCover, loaderPopups) << "the terms draw above the loader";
}

}  // namespace
