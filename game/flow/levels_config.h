#pragma once
// LevelsConfig: the tutorial levels, played first and once, and the main levels, played in a cycle.
#include <memory>
#include <string_view>
#include <vector>

#include "game/flow/level_data.h"
#include "game/ground/object_config.h"

namespace game {

class LevelsConfig : public ObjectConfig {
 public:
  std::vector<std::unique_ptr<LevelDataBase>> Tutorial;
  std::vector<std::unique_ptr<LevelDataBase>> Main;

  // Whether a tutorial or main level is built from that template ("Levels/Level1.json"). Development
  // levels opened with --level (the sandbox) are not in the list.
  bool Lists(std::string_view templatePath) const;

  // A level whose template is not in the data could only fail when the player reaches it, maybe an hour
  // in: the list is refused as it is read, naming the entry and the file it asks for.
  void CheckValues(ConfigCheck& check) override;
};

}  // namespace game
