// Command lines a hostile tester tried: every number is parsed whole and within its range.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/app_options.h"

namespace ef::test {
namespace {

// Runs command lines through parse_app_options and checks both outcomes: a refusal gives no
// options and an error containing the row's text, while an acceptance gives options. Each table
// row becomes one parameterised test, which puts a program name in front of the row's arguments.
// The table run looks only at whether options came back, so a separate test compares the parsed
// values themselves.
struct FlagCase {
    const char* name;
    std::vector<std::string> args;
    const char* error;  // nullptr: accepted
};

// The wrap rows would look valid if cut to 32 bits: 4294967298 is 2^32 + 2 and would become scene
// 2, and 4294967936 is 2^32 + 640 and would become width 640. The seed pair sits on either side of
// the 64-bit limit: 2^64 is refused and 2^64 - 1 accepted.
const FlagCase kFlagCases[] = {
    {"scene_wraps_past_32_bits", {"--scene", "4294967298"}, "outside 0..2147483647"},
    {"frames_wraps_past_32_bits", {"--frames", "4294967297"}, "outside"},
    {"frames_negative", {"--frames", "-5"}, "outside"},
    {"frames_past_64_bits", {"--frames", "99999999999999999999"}, "outside"},
    {"frames_trailing_junk", {"--frames", "12abc"}, "not a whole number"},
    {"frames_empty", {"--frames", ""}, "not a whole number"},
    {"frames_space", {"--frames", " 3"}, "not a whole number"},
    {"seed_negative", {"--seed", "-1"}, "not a whole number"},
    {"seed_past_64_bits", {"--seed", "18446744073709551616"}, "outside"},
    {"size_trailing_junk", {"--size", "640x480junk"}, "--size"},
    {"size_missing_height", {"--size", "640x"}, "--size"},
    {"size_too_small", {"--size", "10x480"}, "--size"},
    {"size_wraps", {"--size", "4294967936x480"}, "--size"},
    {"scene_needs_value", {"--scene"}, "needs"},
    {"size_ok", {"--size", "640x480"}, nullptr},
    {"largest_values", {"--scene", "2147483647", "--frames", "0", "--seed", "18446744073709551615"}, nullptr},
};

class FlagInputTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagInputTest, NumbersAreWholeAndInRange) {
    std::vector<std::string> args = {"emberfall"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must be complete before this loop and
    // stay unchanged until parsing is done.
    for (auto& a : args) argv.push_back(a.data());
    std::string error;
    const auto opts = parse_app_options(static_cast<int>(argv.size()), argv.data(), error);
    // Accepted rows return here, because the search below cannot take a null text.
    if (GetParam().error == nullptr) {
        EXPECT_TRUE(opts.has_value()) << error;
        return;
    }
    EXPECT_FALSE(opts.has_value());
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, FlagInputTest, ::testing::ValuesIn(kFlagCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FlagInputTest, ParsedValuesAreTheOnesGiven) {
    std::vector<std::string> args = {"emberfall", "--scene", "2147483647", "--size", "640x480", "--seed",
                                     "18446744073709551615"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::string error;
    const auto opts = parse_app_options(static_cast<int>(argv.size()), argv.data(), error);
    ASSERT_TRUE(opts) << error;
    // The largest int: a parser that clamps lower or narrows the number shows up here.
    EXPECT_EQ(opts->scene, 2147483647);
    EXPECT_EQ(opts->width, 640);
    EXPECT_EQ(opts->height, 480);
    EXPECT_EQ(opts->seed, UINT64_MAX);
}

}  // namespace
}  // namespace ef::test
