#include "platform/app/console_overlay.h"

#include <algorithm>
#include <sstream>

#include "platform/console/console.h"

namespace ef {

void ConsoleOverlay::toggle() {
  open_ = !open_;
  recall_ = -1;
  // Text events only while typing, so the IME stays out of play.
  if (open_) SDL_StartTextInput();
  else SDL_StopTextInput();
}

void ConsoleOverlay::submit(const std::string& line) {
  if (line.empty()) return;
  if (history_.empty() || history_.back() != line) history_.push_back(line);
  if (history_.size() > kHistory) history_.erase(history_.begin());
  recall_ = -1;
  Console::Result r = console_.execute(line);
  output_.push_back("> " + line);
  std::istringstream lines(r.output);
  for (std::string l; std::getline(lines, l);) output_.push_back(r.ok ? l : "error: " + l);
  while (output_.size() > kShownLines) output_.pop_front();
}

void ConsoleOverlay::recall(int step) {
  if (history_.empty()) return;
  const int n = static_cast<int>(history_.size());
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
  if (e.type == SDL_KEYUP) return true;
  if (e.type != SDL_KEYDOWN) return false;
  switch (e.key.keysym.scancode) {
    case SDL_SCANCODE_ESCAPE: case SDL_SCANCODE_GRAVE: toggle(); break;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER:
      submit(line_);
      line_.clear();
      break;
    case SDL_SCANCODE_BACKSPACE:
      // Drop one UTF-8 character, not one byte.
      while (!line_.empty() && (static_cast<unsigned char>(line_.back()) & 0xC0) == 0x80) line_.pop_back();
      if (!line_.empty()) line_.pop_back();
      break;
    case SDL_SCANCODE_UP: recall(-1); break;
    case SDL_SCANCODE_DOWN: recall(1); break;
    default: break;
  }
  return true;
}

void ConsoleOverlay::draw(glm::vec2 screen, UiDrawList& out) const {
  if (!open_) return;
  const float size = std::max(16.0f, screen.y / 32.0f);
  const float row = size * 1.3f;
  const float height = row * static_cast<float>(kShownLines + 1) + size;
  UiQuad back;
  back.rect = {0.0f, screen.y - height, screen.x, height};
  back.colour = {0.04f, 0.04f, 0.06f, 0.95f};
  out.add(back);
  auto line = [&](const std::string& s, int index, glm::vec4 colour) {
    UiText t;
    t.text = s;
    t.rect = {size * 0.6f, screen.y - size * 0.5f - row * static_cast<float>(index + 1), screen.x - size, row};
    t.pixel_size = size;
    t.colour = colour;
    t.halign = HAlign::Left;
    t.valign = VAlign::Middle;
    out.add(std::move(t));
  };
  int i = 0;
  for (const std::string& s : output_) line(s, i++, {0.85f, 0.85f, 0.82f, 1.0f});
  line("] " + line_ + "_", static_cast<int>(kShownLines), {1.0f, 0.78f, 0.4f, 1.0f});
}

}  // namespace ef
