// Animation controller files: parse must refuse or accept, never crash or throw.
#include <cstdint>
#include <string>

#include "json_mutator.h"
#include "platform/anim/animation_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ef::AnimationController c;
  std::string error;
  ef::AnimationFile::parse(std::string(reinterpret_cast<const char*>(data), size), c, error);
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned seed) {
  return ef::fuzz::mutate_json(data, size, max_size, seed);
}
