// The in-game console: backquote opens it, typed lines run the console language, Up and Down walk
// the history, Page Up/Down and the wheel scroll back through the output; and F12's pictures land
// in a sensible folder without overwriting each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <variant>

#include "app_fixture.h"
#include "platform/app/console_overlay.h"
#include "platform/app/screenshot_folder.h"
#include "platform/app/sdl_input.h"
#include "platform/console/console.h"

namespace ef::test {
namespace {

// Feeds hand-built SDL events to a ConsoleOverlay and checks what it does with them, so no window
// or real keyboard is needed. Text and keys go in through handle(), a Return runs the line on a
// Console bound to the test engine, and the effects are read back from the engine, the overlay's
// output and its draw list. The overlay starts closed and leaves input to the game until toggle()
// opens it, so a test opens it before typing. The last test stands apart: it checks folder choice
// and file naming on a temporary directory tree.
SDL_Event key_down(SDL_Scancode sc) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = sc;
  return e;
}

// SDL's text field is a fixed array of 32 bytes, so snprintf cuts longer text and still ends it
// with a zero. Lines typed by these tests must stay under that length.
SDL_Event typed(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  return e;
}

// overlay_ is built on *console_ and declared after it, so it is destroyed first.
class ConsoleOverlayTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    load_scene("[]");
    // The callback lets the console step the engine by one frame. It captures this, so the console
    // must not outlive the fixture.
    console_ = std::make_unique<Console>(engine(), [this] { frames(1); });
    overlay_ = std::make_unique<ConsoleOverlay>(*console_);
  }
  // Needs an open overlay with an empty line; a closed one would not take the events.
  void type_line(const char* text) {
    overlay_->handle(typed(text));
    overlay_->handle(key_down(SDL_SCANCODE_RETURN));
  }
  // The texts the console draws, top to bottom.
  std::vector<std::string> drawn() const {
    UiDrawList l;
    overlay_->draw({1280, 720}, l);
    std::vector<std::string> out;
    for (const auto& c : l.commands)
      if (const auto* t = std::get_if<UiText>(&c)) out.push_back(t->text);
    return out;
  }
  std::unique_ptr<Console> console_;
  std::unique_ptr<ConsoleOverlay> overlay_;
};

SDL_Event wheel(int notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = notches;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return e;
}

bool shows(const std::vector<std::string>& texts, const std::string& s) {
  return std::find(texts.begin(), texts.end(), s) != texts.end();
}

TEST_F(ConsoleOverlayTest, BackquoteOpensItAndTypedLinesRun) {
  SdlInput input(engine());
  SDL_Event grave = key_down(SDL_SCANCODE_GRAVE);
  // SdlInput only reports the wish to toggle; opening the overlay is left to the caller, which is
  // why the test calls toggle() itself.
  EXPECT_EQ(input.handle(grave, {1280, 720}, {1280, 720}), SdlInput::Action::ToggleConsole);
  EXPECT_FALSE(overlay_->handle(grave)) << "closed, the console leaves keys to the game";
  overlay_->toggle();
  ASSERT_TRUE(overlay_->open());

  // SDL reports one key press both as a key event and as text, so the backquote's text can arrive
  // when the console is already open.
  overlay_->handle(typed("`"));
  EXPECT_EQ(overlay_->line(), "") << "the key that opened it types nothing";
  type_line("timescale 0.5");
  EXPECT_FLOAT_EQ(engine().time_scale(), 0.5f);
  EXPECT_EQ(overlay_->line(), "");
  type_line("no_such_command");
  ASSERT_FALSE(overlay_->output().empty());
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(overlay_->output().back().rfind("error: ", 0), 0u) << overlay_->output().back();

  UiDrawList l;
  overlay_->draw({1280, 720}, l);
  EXPECT_FALSE(l.commands.empty());

  EXPECT_TRUE(overlay_->handle(key_down(SDL_SCANCODE_W))) << "open, it keeps the keys from the game";
  EXPECT_TRUE(overlay_->handle(key_down(SDL_SCANCODE_ESCAPE)));
  EXPECT_FALSE(overlay_->open());
  UiDrawList closed;
  overlay_->draw({1280, 720}, closed);
  EXPECT_TRUE(closed.commands.empty());
}

TEST_F(ConsoleOverlayTest, UpAndDownWalkTheHistory) {
  overlay_->toggle();
  type_line("timescale 0.25");
  type_line("timescale 0.75");
  type_line("timescale 0.75");
  EXPECT_EQ(overlay_->history().size(), 2u) << "a repeated line is kept once";
  overlay_->handle(key_down(SDL_SCANCODE_UP));
  EXPECT_EQ(overlay_->line(), "timescale 0.75");
  overlay_->handle(key_down(SDL_SCANCODE_UP));
  overlay_->handle(key_down(SDL_SCANCODE_UP));
  EXPECT_EQ(overlay_->line(), "timescale 0.25") << "stops at the oldest";
  // The speed was last set to 0.75, so reading 0.25 proves that Return ran the recalled line.
  overlay_->handle(key_down(SDL_SCANCODE_RETURN));
  EXPECT_FLOAT_EQ(engine().time_scale(), 0.25f);
  overlay_->handle(key_down(SDL_SCANCODE_UP));
  overlay_->handle(key_down(SDL_SCANCODE_DOWN));
  EXPECT_EQ(overlay_->line(), "") << "down past the newest clears the line";
  // The last two bytes are one UTF-8 character; removing a single byte would leave half of it on
  // the line.
  overlay_->handle(typed("ab\xc3\xa9"));
  overlay_->handle(key_down(SDL_SCANCODE_BACKSPACE));
  EXPECT_EQ(overlay_->line(), "ab") << "backspace drops a whole character";
  overlay_->toggle();
}

TEST_F(ConsoleOverlayTest, PageUpAndTheWheelScrollBackThroughEarlierOutput) {
  overlay_->toggle();
  for (int i = 0; i < 12; ++i) type_line(("echo line " + std::to_string(i)).c_str());
  ASSERT_EQ(overlay_->output().size(), 24u) << "each line echoes itself and its answer";
  auto now = drawn();
  EXPECT_TRUE(shows(now, "line 11"));
  EXPECT_FALSE(shows(now, "line 7")) << "only the newest lines fit";

  for (int i = 0; i < 5; ++i) overlay_->handle(key_down(SDL_SCANCODE_PAGEUP));
  EXPECT_EQ(overlay_->scroll(), 16u) << "stops with the oldest line on top";
  now = drawn();
  EXPECT_EQ(now.front(), "> echo line 0");
  EXPECT_FALSE(shows(now, "line 11"));
  EXPECT_TRUE(shows(now, "16 more below"));
  // The output rows come first in draw order, so the index just after them is the input line.
  EXPECT_EQ(now[ConsoleOverlay::kShownLines], "] _") << "the input line stays in its place";

  overlay_->handle(wheel(-1));
  // One notch moves three lines: 16 - 3 = 13.
  EXPECT_EQ(overlay_->scroll(), 13u);
  for (int i = 0; i < 5; ++i) overlay_->handle(key_down(SDL_SCANCODE_PAGEDOWN));
  EXPECT_EQ(overlay_->scroll(), 0u);
  EXPECT_TRUE(shows(drawn(), "line 11"));

  // Scrolls away from the bottom first, so that the 0 below comes from running the line.
  overlay_->handle(wheel(2));
  type_line("echo fresh");
  EXPECT_EQ(overlay_->scroll(), 0u) << "running a line shows its answer";
  EXPECT_TRUE(shows(drawn(), "fresh"));

  // Each command adds two lines, so this offers twice what the buffer may hold.
  for (size_t i = 0; i < ConsoleOverlay::kScrollback; ++i) type_line("echo again");
  EXPECT_EQ(overlay_->output().size(), ConsoleOverlay::kScrollback) << "the oldest output goes";
  overlay_->toggle();
  EXPECT_FALSE(overlay_->handle(wheel(1))) << "closed, the wheel is the game's";
}

TEST(ScreenshotFolder, PicturesFolderElseDataFolderAndNoOverwrite) {
  const auto root = fresh_test_dir("ef_shots");
  std::filesystem::create_directories(root / "home" / "Pictures");
  std::filesystem::create_directories(root / "xdg");
  const std::string home = (root / "home").string(), xdg = (root / "xdg").string();
  // The first argument wins if that folder exists, then Pictures under the home folder, then the
  // data folder. root / "data" is not created here, so the last choice is returned without having
  // to exist.
  EXPECT_EQ(screenshot_folder(xdg.c_str(), home.c_str(), root / "data"), root / "xdg");
  EXPECT_EQ(screenshot_folder(nullptr, home.c_str(), root / "data"), root / "home" / "Pictures");
  EXPECT_EQ(screenshot_folder("/no/such/folder", "/no/such/home", root / "data"), root / "data");

  const std::time_t t = 1798000000;
  auto first = screenshot_file(root / "xdg", t);
  EXPECT_EQ(first.extension(), ".png");
  // The first picture must be on disk before the second name is asked for, as both calls get the
  // same time. The temporary stream closes at the end of this statement.
  std::ofstream(first) << "x";
  auto second = screenshot_file(root / "xdg", t);
  EXPECT_NE(first, second) << "a second shot in the same second gets its own name";
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace ef::test
