#pragma once
// Debug log: echoed to stderr and remembered for this run, so scripts can check for a line.
#include <string>
#include <unordered_set>
#include <vector>

namespace ef {

class Log {
 public:
  void write(const std::string& line);
  bool contains(const std::string& line) const { return seen_.count(line) > 0; }
  const std::vector<std::string>& lines() const { return lines_; }
  void set_echo(bool on) { echo_ = on; }
  // Forgets every line (tools that reuse one engine for many independent runs).
  void clear() {
    lines_.clear();
    seen_.clear();
  }

 private:
  std::vector<std::string> lines_;
  std::unordered_set<std::string> seen_;
  bool echo_ = true;
};

}  // namespace ef
