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
  yazi->text = "Best: wave " + std::to_string(prefs.get(keys::max_wave, 0)) + ", " +
               std::to_string(prefs.get(keys::max_kill, 0)) + " kills";
}

}  // namespace ef
