// Links and quit: addresses come from the build settings file; tests and scripted runs record
// what would open instead of starting a browser.
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/desktop_shell.h"
#include "platform/core/log.h"
#include "support/test_dir.h"

namespace ef {
namespace {

// Checks the shell's link table and its loader without starting a browser. A link name is looked
// up in the map given to the constructor: a known name has its address recorded in opened() and
// logged, an unknown one only leaves a log line. Quitting is just a flag that the shell's owner
// can read. load_links fills such a map from a JSON file and reports failure through its result
// and an error text.
TEST(DesktopShell, OpensOnlyTheNamedAddressAndRecordsIt) {
  Log log;
  log.set_echo(false);
  DesktopShell shell({{"rate", "store://details?id=x"}, {"video_channel", "https://video.example/@x"}}, log, false);
  shell.open_link("rate");
  shell.open_link("no_such_page");
  shell.open_link("video_channel");
  ASSERT_EQ(shell.opened().size(), 2u);
  EXPECT_EQ(shell.opened()[0], "store://details?id=x");
  EXPECT_EQ(shell.opened()[1], "https://video.example/@x");
  EXPECT_TRUE(log.contains("open link: store://details?id=x"));
  EXPECT_TRUE(log.contains("no address for the link 'no_such_page' in the build settings"));
  EXPECT_FALSE(shell.quit_requested());
  shell.quit();
  EXPECT_TRUE(shell.quit_requested());
}

TEST(DesktopShell, LinksFileWantsStringsAndNamesTheBadKey) {
  const auto dir = test::fresh_test_dir("ef_links");
  std::map<std::string, std::string> links{{"kept", "as before"}};
  std::string err;
  // The number 7 makes the whole file fail, although "rate" is valid. The temporary stream is
  // closed at the end of the statement, so the loader reads a complete file.
  std::ofstream(dir / "links.json") << R"({"rate": "store://a", "second_game": 7})";
  EXPECT_FALSE(load_links(dir / "links.json", links, err));
  EXPECT_NE(err.find("second_game"), std::string::npos) << err;
  EXPECT_EQ(links.count("kept"), 1u) << "a bad file leaves the links as they were";
  EXPECT_FALSE(load_links(dir / "missing.json", links, err));
  std::ofstream(dir / "links.json") << R"({"rate": "store://a", "second_game": "https://b"})";
  ASSERT_TRUE(load_links(dir / "links.json", links, err)) << err;
  EXPECT_EQ(links.at("second_game"), "https://b");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ef
