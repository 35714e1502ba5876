#pragma once
// The command language shared by the in-game console, headless scripted runs and scenario
// tests. Commands are documented in docs/console.md.
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace ef {

class Engine;
class GameObject;

class Console {
 public:
  // `step_frame` advances the game by one frame of 1/60 s (headless or windowed).
  Console(Engine& engine, std::function<void()> step_frame);

  struct Result {
    bool ok = true;          // false: an error (unknown command, object, field...) or a failed expect
    bool is_expect = false;
    std::string output;      // what the command printed or why it failed
  };
  Result execute(const std::string& line);
  // The windowed loop draws and presents each scripted frame too.
  void set_step_frame(std::function<void()> step) { step_frame_ = std::move(step); }

  // Runs a script: prints each failure with its line, then "N passed, N failed".
  // Returns 0 when nothing failed. An error stops the script and counts as a failure.
  int run_script(const std::filesystem::path& file, std::ostream& out);
  int run_lines(const std::vector<std::string>& lines, const std::string& label, std::ostream& out);

  // Extra commands from other layers (input, screenshots...). args excludes the command word.
  using Command = std::function<Result(const std::vector<std::string>& args)>;
  void add_command(const std::string& name, Command cmd) { extra_[name] = std::move(cmd); }

  int passed() const { return passed_; }
  int failed() const { return failed_; }

  // "Player/Camera", "#Player", "#Player:oyun_ici_kontrol.duraklama_menu",
  // "...kapatilacak_ui[0]", each may go on with "/Child" or "/[n]".
  GameObject* resolve_object(const std::string& path, std::string& error) const;
  bool read_field(GameObject& obj, const std::string& comp_dot_field, Value& out, std::string& error) const;

  static std::vector<std::string> tokenize(const std::string& line);

 private:
  Result cmd_scene(const std::vector<std::string>& t);
  Result cmd_frames(const std::vector<std::string>& t);
  Result cmd_wait(const std::vector<std::string>& t);
  Result cmd_get(const std::vector<std::string>& t);
  Result cmd_press(const std::vector<std::string>& t);
  Result cmd_prefs(const std::vector<std::string>& t);
  Result cmd_timescale(const std::vector<std::string>& t);
  Result cmd_echo(const std::vector<std::string>& t);
  Result cmd_call(const std::vector<std::string>& t);
  Result cmd_set(const std::vector<std::string>& t);
  Result cmd_expect(const std::vector<std::string>& t);
  Result cmd_dump(const std::vector<std::string>& t);
  bool write_field(GameObject& obj, const std::string& comp_dot_field, const Value& v, std::string& error);

  Engine& engine_;
  std::function<void()> step_frame_;
  std::map<std::string, Command> extra_;
  int passed_ = 0;
  int failed_ = 0;
};

// Compares two values with == != < <= > >=; numbers and vectors within 1e-4.
bool compare_values(const Value& found, const std::string& op, const Value& expected, bool& result, std::string& error);

}  // namespace ef
