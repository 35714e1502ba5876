#include "game_components.h"
#include "platform/app/game_app.h"

int main(int argc, char** argv) {
  ef::AppHooks hooks;
  hooks.register_components = ef::register_game_components;
  return ef::run_app(argc, argv, hooks);
}
