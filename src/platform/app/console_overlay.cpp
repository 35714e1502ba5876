/*
 * Holds the console's typed line, history and output, and draws them. Key events go through
 * handle, Enter hands the line to submit, and submit runs it and appends the echo and the result
 * to the output that draw reads. scroll_ counts lines back from the newest, so 0 follows new
 * output. recall_ is an index into the history, or -1 when not stepping through it, and is reset
 * when a line is submitted because dropping the oldest entry shifts the indices.
 */
#include "platform/app/console_overlay.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/console/console.h"

namespace ef {

// Closing keeps the half-typed line and the scroll position; the place in the history is dropped.
void ConsoleOverlay::toggle() {
  open_ = !open_;
  recall_ = -1;
  // Text events only while typing, so the IME stays out of play.
  if (open_) SDL_StartTextInput();
  else SDL_StopTextInput();
}

void ConsoleOverlay::submit(const std::string& line) {
  if (line.empty()) return;
  // Running a line twice in a row stores it once; a repeat of an older line is stored again.
  if (history_.empty() || history_.back() != line) history_.push_back(line);
  if (history_.size() > kHistory) history_.erase(history_.begin());
  recall_ = -1;
  Console::Result r = console_.execute(line);
  output_.push_back("> " + line);
  std::istringstream lines(r.output);
  // Split so that one entry is one row, which the scrollback limit and the scrolling count on.
  for (std::string l; std::getline(lines, l);) output_.push_back(r.ok ? l : "error: " + l);
  while (output_.size() > kScrollback) output_.pop_front();
  scroll_ = 0;  // show the answer to what was just typed
}

void ConsoleOverlay::scroll_by(long lines) {
  // The sizes are unsigned, so with fewer lines than fit the subtraction would wrap. With 20 lines
  // held the limit is 12.
  const long most = output_.size() > kShownLines ? static_cast<long>(output_.size() - kShownLines) : 0;
  scroll_ = static_cast<std::size_t>(std::clamp(static_cast<long>(scroll_) + lines, 0L, most));
}

void ConsoleOverlay::recall(int step) {
  if (history_.empty()) return;
  const int n = static_cast<int>(history_.size());
  // With three entries Up goes to 2, 1, 0 and stays there. Down past the newest, or when not
  // stepping, gives n and clears the line.
  int i = recall_ < 0 ? (step < 0 ? n - 1 : n) : recall_ + step;
  if (i < 0) i = 0;
  if (i >= n) {
    recall_ = -1;
    line_.clear();
    return;
  }
  recall_ = i;
  line_ = history_[static_cast<std::size_t>(i)];
}

bool ConsoleOverlay::handle(const SDL_Event& e) {
  if (!open_) return false;
  if (e.type == SDL_TEXTINPUT) {
    for (const char* c = e.text.text; *c; ++c)
      if (*c != '`') line_ += *c;  // the key that opened it is not part of the line
    return true;
  }
  if (e.type == SDL_MOUSEWHEEL) {
    // SDL negates the wheel value when the direction is flipped; this undoes it, so positive
    // scrolls back.
    const long notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
    scroll_by(notches * 3);
    return true;
  }
  if (e.type == SDL_KEYUP) return true;
  if (e.type != SDL_KEYDOWN) return false;
  switch (e.key.keysym.scancode) {
    case SDL_SCANCODE_ESCAPE: case SDL_SCANCODE_GRAVE: toggle(); break;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER:
      // submit takes line_ by reference, so it can't be cleared until the call is over.
      submit(line_);
      line_.clear();
      break;
    case SDL_SCANCODE_BACKSPACE:
      // Drop one UTF-8 character, not one byte.
      while (!line_.empty() && (static_cast<unsigned char>(line_.back()) & 0xC0) == 0x80) line_.pop_back();
      // Removes the lead byte after the loop took the continuation bytes: for C3 A9 the loop drops
      // A9 and this drops C3.
      if (!line_.empty()) line_.pop_back();
      break;
    case SDL_SCANCODE_UP: recall(-1); break;
    case SDL_SCANCODE_DOWN: recall(1); break;
    // Moves seven of the eight lines, leaving one in view to read on from.
    case SDL_SCANCODE_PAGEUP: scroll_by(static_cast<long>(kShownLines) - 1); break;
    case SDL_SCANCODE_PAGEDOWN: scroll_by(-(static_cast<long>(kShownLines) - 1)); break;
    default: break;
  }
  return true;
}

void ConsoleOverlay::draw(glm::vec2 screen, UiDrawList& out) const {
  if (!open_) return;
  const float size = std::max(16.0f, screen.y / 32.0f);
  const float row = size * 1.3f;
  // Eight output rows, the input row and some padding: a screen 720 high gives size 22.5, row
  // 29.25 and height 285.75. Y grows upward, so the panel hangs from the top edge.
  const float height = row * static_cast<float>(kShownLines + 1) + size;
  UiQuad back;
  back.rect = {0.0f, screen.y - height, screen.x, height};
  back.colour = {0.04f, 0.04f, 0.06f, 0.95f};
  out.add(back);
  // Texts reuse the list's strings: an open console redrawn each frame allocates nothing.
  auto line = [&](std::string_view s, int index, glm::vec4 colour) -> UiText& {
    UiText& t = out.add_text(s);
    t.rect = {size * 0.6f, screen.y - size * 0.5f - row * static_cast<float>(index + 1), screen.x - size, row};
    t.pixel_size = size;
    t.colour = colour;
    t.halign = HAlign::Left;
    t.valign = VAlign::Middle;
    return t;
  };
  // The eight lines that end where the scroll stands; at the bottom, the newest.
  const std::size_t end = output_.size() - std::min(scroll_, output_.size());
  const std::size_t first = end > kShownLines ? end - kShownLines : 0;
  int i = 0;
  for (std::size_t k = first; k < end; ++k) line(output_[k], i++, {0.85f, 0.85f, 0.82f, 1.0f});
  UiText& input = line("] ", static_cast<int>(kShownLines), {1.0f, 0.78f, 0.4f, 1.0f});
  input.text += line_;
  input.text += '_';
  if (scroll_ > 0) {
    char more_below[48];
    std::snprintf(more_below, sizeof more_below, "%zu more below", scroll_);
    UiText& more = out.add_text(more_below);
    more.rect = {size * 0.6f, screen.y - size * 0.5f - row * static_cast<float>(kShownLines + 1), screen.x - size * 1.2f, row};
    more.pixel_size = size * 0.8f;
    more.colour = {0.6f, 0.6f, 0.6f, 1.0f};
    more.halign = HAlign::Right;
    more.valign = VAlign::Middle;
  }
}

}  // namespace ef
