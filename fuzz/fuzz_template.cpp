// Template files through the library and the loader, as a spawn would build them; the other
// shipped templates stay available for the input to include.
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_world.h"
#include "json_mutator.h"
#include "platform/core/scene_loader.h"
#include "platform/core/template_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ef::fuzz::World& world = ef::fuzz::World::get();
  ef::Engine& engine = world.engine();
  engine.log().clear();  // each input starts from the same engine
  {
    std::ofstream out(world.assets() / "templates" / "fuzz_input.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine.templates().forget("fuzz_input");
  ef::SceneLoader loader(engine);
  // The first build keeps a plan; the second is made from it and must come out the same.
  std::string error, again;
  const size_t before = engine.object_count();
  ef::GameObject* first = loader.build_template("fuzz_input", error);
  const size_t made = engine.object_count() - before;
  ef::GameObject* second = loader.build_template("fuzz_input", again);
  if (!first != !second || error != again || (second && engine.object_count() - before != 2 * made)) __builtin_trap();
  for (ef::GameObject* root : {first, second})
    if (root) engine.discard_detached(&root->root());
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned seed) {
  return ef::fuzz::mutate_json(data, size, max_size, seed);
}
