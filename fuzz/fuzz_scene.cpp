// Scene files against the real loader and the game's components, templates from the shipped
// assets: a load must succeed or fail with a message, never crash, throw or run away.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_world.h"
#include "json_mutator.h"
#include "platform/core/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ef::Engine& engine = ef::fuzz::World::get().engine();
  engine.log().clear();  // each input starts from the same engine
  const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return 0;
  ef::SceneLoader loader(engine);
  ef::SceneLoader::SceneResult result;
  std::string error;
  if (loader.load_scene_json(doc, "fuzz.json", result, error))
    for (auto* root : result.roots) engine.discard_detached(root);
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned seed) {
  return ef::fuzz::mutate_json(data, size, max_size, seed);
}
