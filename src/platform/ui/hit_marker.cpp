/*
 * Shows one of two marker children with its sound and hides both once the flash ends. report picks
 * a marker, show sets the end time in until_, and update compares it with unscaled time each call.
 */
#include "platform/ui/hit_marker.h"

#include "platform/core/engine.h"

namespace ef {

void HitMarker::show(bool is_critical) {
  // Both children are set, so a critical hit during an ordinary flash replaces it.
  if (hit) hit->set_active(!is_critical);
  if (critical) critical->set_active(is_critical);
  // A critical hit without its own sound stays silent; hit_sound is no fallback.
  if (AudioSource* s = is_critical ? critical_sound.get() : hit_sound.get()) s->play();
  // Restarts the flash: an ordinary hit at 10.0 ends at 10.18.
  until_ = engine().time().unscaled_time + (is_critical ? critical_duration : duration);
}

void HitMarker::update() {
  if (until_ <= 0.0 || engine().time().unscaled_time < until_) return;
  until_ = 0.0;
  if (hit) hit->set_active(false);
  if (critical) critical->set_active(false);
}

void HitMarker::report(Engine& engine, bool is_critical) {
  for (HitMarker* m : engine.find_components<HitMarker>())
    if (m->is_active_and_enabled()) {
      m->show(is_critical);
      return;
    }
}

void HitMarker::bind(TypeBuilder<HitMarker>& b) {
  b.wired("hit", &HitMarker::hit, Need::Optional);
  b.wired("critical", &HitMarker::critical, Need::Optional);
  b.wired("hit_sound", &HitMarker::hit_sound, Need::Optional);
  b.wired("critical_sound", &HitMarker::critical_sound, Need::Optional);
  b.tuned("duration", &HitMarker::duration);
  b.tuned("critical_duration", &HitMarker::critical_duration);
  b.property("showing", &HitMarker::showing);
  b.operation("show_hit", [](HitMarker& m) { m.show(false); });
  b.operation("show_critical", [](HitMarker& m) { m.show(true); });
}

}  // namespace ef
