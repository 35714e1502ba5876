// Console lines: tokenising, value and object-path parsing, and the commands that do not advance
// time, on a small scene of engine widgets. Nothing may crash; every bad line is an error.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_world.h"
#include "platform/console/console.h"
#include "platform/core/scene_loader.h"
#include "platform/core/value.h"

namespace {

ef::Console& console() {
  static ef::Console* c = [] {
    ef::Engine& engine = ef::fuzz::World::get().engine();
    const auto doc = nlohmann::json::parse(R"({"objects": [
      {"name": "Player", "tag": "Player", "children": [{"name": "Camera"}, {"name": "Hand"}]},
      {"name": "HUD", "children": [
        {"name": "Label", "components": [{"type": "Text", "text": "hello"}]},
        {"name": "Go", "components": [{"type": "Button"}]}]}]})");
    ef::SceneLoader loader(engine);
    ef::SceneLoader::SceneResult result;
    std::string error;
    if (loader.load_scene_json(doc, "console.json", result, error)) engine.attach(result.roots, 1);
    return new ef::Console(engine, [&engine] { engine.frame(1.0f / 60.0f); });
  }();
  return *c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ef::Console& c = console();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  for (int n = 0; n < 32 && std::getline(in, line); ++n) {
    const auto tokens = ef::Console::tokenize(line);
    for (const std::string& token : tokens) {
      ef::Value v;
      std::string error;
      ef::parse_value(token, v, error);
      c.resolve_object(token, error);
    }
    if (tokens.empty()) continue;
    // Time and scene changes are left out: they would measure the game, not the parser.
    static const std::vector<std::string> kQuick = {"get", "set", "expect", "echo", "prefs", "call",
                                                    "press", "timescale", "stick", "touch", "screen"};
    for (const auto& q : kQuick)
      if (tokens[0] == q) c.execute(line);
  }
  return 0;
}
