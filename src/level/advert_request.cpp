#include "level/advert_request.h"

#include "ads/reklam_kontrol.h"
#include "platform/core/engine.h"

namespace ef {

namespace {
// Whether this run has already said that no advert controller was there.
struct MissingAdvertControllerTold {
  bool told = false;
};
}  // namespace

reklam_kontrol* advert_controller(Engine& engine) {
  if (GameObject* holder = engine.find_with_tag("reklam_objesi"))
    if (auto* ctrl = holder->get_component<reklam_kontrol>()) return ctrl;
  auto& note = engine.run_state().get<MissingAdvertControllerTold>();
  if (!note.told) engine.log().write("advert requested, but no object tagged reklam_objesi holds a reklam_kontrol");
  note.told = true;
  return nullptr;
}

}  // namespace ef
