#pragma once
// The blast shared by the grenade and the timed bomb: every enemy collider in the sphere takes a
// critical hit, critical zones are thrown outward, and the player in it is hurt.
#include <cstdint>
#include <vector>

namespace ef {

class AudioSource;
class Collider;
class Component;

struct BlastSpec {
  float menzil = 5.0f;
  float etki_kuvveti = 10.0f;
  uint32_t layer = 0xFFFFFFFFu;
};

// Runs on the bomb's own object: child 0 is its body (hidden), child 1 its explosion (shown).
// `hits` is the bomb's own list, kept so that a grenade going off again reuses its storage.
void run_blast(Component& bomb, const BlastSpec& spec, AudioSource* ses, std::vector<Collider*>& hits);

}  // namespace ef
