#pragma once
// The in-game console on the backquote key: one input line running the console language, the
// recent output above it, and a history recalled with Up and Down. Page Up, Page Down and the
// mouse wheel scroll back through earlier output; running a line returns to the newest. While
// open it takes the keyboard; Escape or backquote closes it.
#include <deque>
#include <string>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

#include "platform/render/ui_types.h"

namespace ef {

class Console;

class ConsoleOverlay {
 public:
  static constexpr std::size_t kShownLines = 8;
  static constexpr std::size_t kHistory = 50;
  static constexpr std::size_t kScrollback = 500;  // output lines kept for scrolling back

  explicit ConsoleOverlay(Console& console) : console_(console) {}

  bool open() const { return open_; }
  void toggle();
  // Keys and text while open; true when the event was the console's.
  bool handle(const SDL_Event& e);
  // Runs a line as Enter would.
  void submit(const std::string& line);
  void draw(glm::vec2 screen, UiDrawList& out) const;

  const std::string& line() const { return line_; }
  const std::deque<std::string>& output() const { return output_; }
  // Lines scrolled back from the newest output; 0 shows the newest.
  std::size_t scroll() const { return scroll_; }
  // Scrolls back (positive) or forward (negative), kept within the output held.
  void scroll_by(long lines);
  const std::vector<std::string>& history() const { return history_; }

 private:
  void recall(int step);

  Console& console_;
  bool open_ = false;
  std::string line_;
  std::vector<std::string> history_;
  int recall_ = -1;  // index into history_ while stepping through it
  std::deque<std::string> output_;
  std::size_t scroll_ = 0;
};

}  // namespace ef
