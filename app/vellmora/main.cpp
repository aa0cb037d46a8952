// vellmora: the game. `vellmora --help` lists the options.
#include "engine/app/application.h"
#include "game/composition/vellmora_module.h"

int main(int argc, char** argv) {
  game::VellmoraModule game;
  return vl::RunApplication(argc, argv, game);
}
