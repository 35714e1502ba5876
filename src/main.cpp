/*
 * Hands run_app the game's component registration and window runner, and returns its result as
 * exit code.
 */
#include "game_components.h"
#include "platform/app/game_app.h"
#include "platform/app/window_app.h"

int main(int argc, char** argv) {
  ef::AppHooks hooks;
  hooks.register_components = ef::register_game_components;
  hooks.run_windowed = ef::run_windowed;
  return ef::run_app(argc, argv, hooks);
}
