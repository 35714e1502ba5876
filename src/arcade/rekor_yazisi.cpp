/*
 * Polls the two stored arcade records and rewrites a label when either changes.
 */
#include "arcade/rekor_yazisi.h"

#include <string>

#include "level/prefs_keys.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/prefs/prefs_store.h"

namespace ef {

void rekor_yazisi::bind(TypeBuilder<rekor_yazisi>& b) { b.wired("yazi", &rekor_yazisi::yazi); }

void rekor_yazisi::update() {
  if (!yazi) return;
  PrefsStore& prefs = engine().prefs();
  const int wave = prefs.get(keys::max_wave, 0), kills = prefs.get(keys::max_kill, 0);
  // With nothing stored, 0 and 0 still differ from the initial -1, so the first call writes; an
  // emptied label is refilled.
  if (wave == shown_wave_ && kills == shown_kills_ && !yazi->text.empty()) return;
  shown_wave_ = wave;
  shown_kills_ = kills;
  yazi->text = "Best: wave " + std::to_string(wave) + ", " + std::to_string(kills) + " kills";
}

}  // namespace ef
