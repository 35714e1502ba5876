#include "explosives/blast.h"

#include <glm/gtc/quaternion.hpp>

#include "enemies/rakip_kodu.h"
#include "platform/core/audio_source.h"
#include "platform/core/engine.h"
#include "platform/scene_physics/collider.h"
#include "platform/scene_physics/rigidbody.h"
#include "player/karakter_kontrol.h"
#include "weapons/contact_rules.h"

namespace ef {

namespace {
constexpr int32_t kBlastDamage = 150;
constexpr size_t kUsualHits = 64;  // a blast among a few enemies and the level's blocks
}

void run_blast(Component& bomb, const BlastSpec& spec, AudioSource* ses, std::vector<Collider*>& hits) {
  GameObject& self = bomb.object();
  if (ses) ses->play();
  if (GameObject* boom = self.child(1)) {
    boom->set_active(true);
    // The effect rises straight up whatever way the bomb came to rest.
    boom->set_rotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
  }
  const glm::vec3 centre = self.position();
  if (PhysicsQueries* physics = bomb.engine().find_service<PhysicsQueries>()) {
    // An enemy's colliders come one after another: its component is looked up once for them.
    const GameObject* last_root = nullptr;
    rakip_kodu* enemy = nullptr;
    if (hits.capacity() == 0) hits.reserve(kUsualHits);  // one allocation, not one per doubling
    physics->overlap_sphere(centre, spec.menzil, spec.layer, hits);
    for (Collider* c : hits) {
      GameObject& hit = c->object();
      if (contact::is_enemy(hit)) {
        if (&hit.root() != last_root) {
          last_root = &hit.root();
          enemy = hit.root().get_component<rakip_kodu>();
        }
        if (enemy) enemy->kritik_vurulma();
        if (hit.tag() == contact::tags::critical)
          if (auto* rb = hit.get_component<Rigidbody>())
            rb->add_explosion_force(spec.etki_kuvveti, centre, spec.menzil, 0.0f, ForceMode::VelocityChange);
      }
      if (hit.tag() == "Player")
        if (auto* player = hit.get_component<karakter_kontrol>()) player->hasar_al(kBlastDamage);
    }
  }
  if (GameObject* body = self.child(0)) body->set_active(false);
}

}  // namespace ef
