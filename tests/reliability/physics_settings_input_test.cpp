// Damaged physics settings files: each is refused with a line naming the file and the fault,
// and the defaults stay.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/scene_physics/physics_settings_file.h"
#include "support/test_dir.h"

namespace ef::test {
namespace {

// Writes each damaged JSON text to a real file and expects read_physics_settings to return false,
// name both the fault and the file, and leave the caller's settings as they were. One more test
// reads the shipped physics.json, so rules that grow too strict for the real file are noticed too.
struct PhysicsCase {
    const char* name;
    const char* text;
    const char* error;
};

// -1e39 is beyond a float's range of about 3.4e38, so the range check has to cope with a value
// that may turn infinite. Layer 4294967297 is 2^32 + 1 and would pass as layer 1 if cut to 32
// bits, while 32 is the first number past the allowed range.
const PhysicsCase kPhysicsCases[] = {
    {"gravity_overflows_a_float", R"({"gravity": [0, -1e39, 0]})", "within -1000..1000"},
    {"gravity_too_strong", R"({"gravity": [0, -5000, 0]})", "within -1000..1000"},
    {"gravity_not_numbers", R"({"gravity": [0, "down", 0]})", "gravity"},
    {"gravity_two_parts", R"({"gravity": [0, -9.81]})", "gravity"},
    {"misspelt_key", R"({"gravty": [0, -1, 0]})", "unknown key \"gravty\""},
    {"trigger_flag_not_bool", R"({"queries_hit_triggers": 1})", "queries_hit_triggers"},
    {"layer_out_of_range", R"({"ignore_layer_pairs": [[8, 32]]})", "0..31"},
    {"layer_wraps", R"({"ignore_layer_pairs": [[8, 4294967297]]})", "0..31"},
    {"layer_not_whole", R"({"ignore_layer_pairs": [[8, 9.5]]})", "0..31"},
    {"not_an_object", R"([1, 2, 3])", "not a JSON object"},
    {"truncated", R"({"gravity": [0, -9)", "not a JSON object"},
};

class PhysicsSettingsInputTest : public ::testing::TestWithParam<PhysicsCase> {};

TEST_P(PhysicsSettingsInputTest, RefusedWithTheFileAndTheFault) {
    const auto dir = fresh_test_dir("ef_physics_input");
    const auto file = dir / "physics.json";
    // The stream is a temporary, closed at the end of this statement, so the whole text is in the
    // file before it is read.
    std::ofstream(file) << GetParam().text;
    PhysicsFileSettings s;
    // Recognisable values that no row contains: a reader that stored parts as it went would leave
    // a trace, such as x = 0 from the two-part gravity.
    s.gravity = {1.0f, 2.0f, 3.0f};
    std::string error;
    EXPECT_FALSE(read_physics_settings(file, s, error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_EQ(s.gravity, glm::vec3(1.0f, 2.0f, 3.0f)) << "a refused file changes nothing";
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsSettingsInputTest, ::testing::ValuesIn(kPhysicsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsSettingsInput, ShippedSettingsAreAccepted) {
    PhysicsFileSettings s;
    std::string error;
    ASSERT_TRUE(read_physics_settings(std::filesystem::path(EF_ASSETS_DIR) / "physics.json", s, error)) << error;
    // Compared with a float's rounding allowed for, since -9.81 has no exact binary form.
    EXPECT_FLOAT_EQ(s.gravity.y, -9.81f);
}

}  // namespace
}  // namespace ef::test
