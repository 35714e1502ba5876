#include "platform/core/log.h"

#include <cstdio>

namespace ef {

void Log::write(const std::string& line) {
  // Keep memory bounded in long sessions; the set still answers "was it ever written".
  if (lines_.size() < 10000) lines_.push_back(line);
  seen_.insert(line);
  if (echo_) std::fprintf(stderr, "[log] %s\n", line.c_str());
}

}  // namespace ef
