/*
 * Logs a link first, then passes it to the opener, if set.
 */
#include "platform/runtime/app_links.h"

#include "platform/core/log.h"

namespace ef {

void DesktopLinks::open_link(const std::string& url) {
  log_.write("open link: " + url);
  if (opener_) opener_(url);
}

}  // namespace ef
