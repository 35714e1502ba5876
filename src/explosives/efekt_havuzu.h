#pragma once
// Copies of the short-lived effects (blood, impacts, explosions), made once when the level
// starts and reused: an effect that lands takes the next copy of its template, shown where it
// is needed, and its timed despawn hides it again instead of destroying it. When every copy is
// still showing, the oldest is taken, as the bullet pool does.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/binding.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_registry.h"

namespace ef {

class efekt_havuzu : public Component {
 public:
  std::vector<TemplateRef> efektler;  // the pooled templates
  std::vector<int32_t> adetler;       // copies of each; a missing entry means kDefaultCopies

  static constexpr int32_t kDefaultCopies = 8;

  void start() override;

  // A pooled copy of `effect` shown at the pose, or nullptr when that template is not pooled here.
  GameObject* al(const TemplateRef& effect, glm::vec3 position, glm::quat rotation);

  // Copies ready for `effect` (0 when it is not pooled).
  size_t copies_of(const std::string& effect) const;

  static void bind(TypeBuilder<efekt_havuzu>& b);

 private:
  struct Pool {
    std::string name;
    std::vector<Ref<GameObject>> copies;
    // Objects under each copy that hide themselves (a flash inside an explosion): shown again on reuse.
    std::vector<std::vector<Ref<GameObject>>> self_hiding;
    size_t next = 0;
  };
  void fill(Pool& pool, const TemplateRef& effect, int32_t count);
  std::vector<Pool> pools_;
  bool filled_ = false;
};

}  // namespace ef
