/*
 * Checks how a device profile comes about: from a built-in preset, from a text file of key = value
 * lines, or from either with a model override. The preset tests pin down what each name stands
 * for. The file tests write a small profile into a temporary folder, load it with LoadProfile and
 * compare the fields, while a table of faulty lines pins down the exact error texts. The last
 * tests cover missing arguments and a file that cannot be read.
 */
#include "devices/zqscan/device_profile.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace zqscan {
namespace {

TEST(PresetTest, EachNamesItsDevice) {
  EXPECT_EQ(FindPreset("good")->model, 14);
  EXPECT_EQ(FindPreset("good")->checkOut, CheckOutMode::Ready);
  EXPECT_EQ(FindPreset("two-view")->model, 10);
  EXPECT_EQ(FindPreset("absent")->checkOut, CheckOutMode::Absent);
  EXPECT_EQ(FindPreset("busy")->checkOut, CheckOutMode::Busy);
  EXPECT_EQ(FindPreset("io-error")->checkOut, CheckOutMode::IoError);
  DeviceProfile lid = *FindPreset("lid-open");
  EXPECT_EQ(lid.errors, std::vector<int>{1027});
  // The same number stands in the error list and as the fault; the two are separate fields, which
  // StartsFromThePresetBase relies on.
  EXPECT_EQ(lid.fault, 1027);
  // Preset names are matched by case.
  EXPECT_FALSE(FindPreset("Good"));
}

TEST(PresetTest, ScanPresetsSpoilTheGoodOpticsEachInItsOwnWay) {
  target::Optics good = FindPreset("good")->optics;
  EXPECT_TRUE(good.targetOnBed);
  EXPECT_EQ(target::CheckOptics(good), "");
  target::Optics shifted = FindPreset("shifted")->optics;
  // The offsets are compared with a bound rather than an exact figure, so a preset can be tuned
  // without touching the test as long as the shift stays clear.
  EXPECT_LT(shifted.offsetX, -0.1);
  EXPECT_GT(shifted.offsetY, 0.1);
  // An unchanged blur shows that this preset spoils the position only.
  EXPECT_EQ(shifted.blur, good.blur);
  target::Optics blurred = FindPreset("blurred")->optics;
  EXPECT_GT(blurred.blur[1], 2 * good.blur[1]);
  target::Optics misconverged = FindPreset("misconverged")->optics;
  // The channels run red, green, blue. Here red is blurred while green stays as in the good
  // scanner, whereas the blurred preset is checked on green.
  EXPECT_GT(misconverged.blur[0], 2 * good.blur[0]);
  EXPECT_EQ(misconverged.blur[1], good.blur[1]);
  EXPECT_FALSE(FindPreset("no-target")->optics.targetOnBed);
  EXPECT_EQ(FindPreset("lid-open")->optics.blur, good.blur);
}

// A profile file in a folder of its own, removed afterwards.
class ProfileFileTest : public ::testing::Test {
 protected:
  // The folder carries the running test's name, so that different tests do not write to the same
  // file. Names of parameterised tests contain a slash, which makes a nested path;
  // create_directories builds the parent as well, where create_directory would fail.
  ProfileFileTest() {
    m_folder = std::filesystem::temp_directory_path() /
               ("zqscan_profile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(m_folder);
  }
  ~ProfileFileTest() override { std::filesystem::remove_all(m_folder); }

  std::string Write(const std::string& text) {
    std::string path = (m_folder / "device.profile").string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is returned and loaded.
    std::ofstream(path) << text;
    return path;
  }

  std::filesystem::path m_folder;
};

TEST_F(ProfileFileTest, ReadsEveryKey) {
  // The text also mixes in the forms a reader must tolerate: a comment line ending in CR LF, an
  // empty line, a comment after a value, and list items parted by commas, spaces or both.
  std::string path = Write(
      "# a jammed two-view scanner\r\n"
      "base = two-view\n"
      "\n"
      "model = 13   # comment after a value\n"
      "checkout = busy\n"
      "errors = 1024, 3 7\n"
      "fault = 1024\n"
      "block.16 = N\n"
      "block.15 = ZQ 109\n"
      "setting.10308 = 1\n"
      "setting.10317 = -20\n");
  ProfileResult result = LoadProfile(path.c_str(), nullptr);
  ASSERT_TRUE(result.profile) << result.error;
  const DeviceProfile& p = *result.profile;
  // A profile from a file is named after its path, not after the preset it is based on.
  EXPECT_EQ(p.name, path);
  EXPECT_EQ(p.model, 13);
  EXPECT_EQ(p.checkOut, CheckOutMode::Busy);
  EXPECT_EQ(p.errors, (std::vector<int>{1024, 3, 7}));
  EXPECT_EQ(p.fault, 1024);
  // The key is present but holds no value, which differs from a missing key: N asks for the null
  // response. Any use of at() would throw if the key had not been stored.
  EXPECT_EQ(p.blocks.at(16), std::nullopt);
  // The space inside the value survives, so only the ends of a value may be trimmed.
  EXPECT_EQ(p.blocks.at(15), "ZQ 109");
  EXPECT_EQ(p.settings.at(10308), 1);
  EXPECT_EQ(p.settings.at(10317), -20);
}

TEST_F(ProfileFileTest, ReadsTheScanOptics) {
  // The base has unequal blur per channel, so the single blur number below shows that one value
  // replaces all three. The string returned by Write lives until the end of this whole statement,
  // which keeps the c_str pointer valid during the load.
  ProfileResult result = LoadProfile(Write("base = misconverged\n"
                                           "blur = 0.002\n"
                                           "gain = 0.9, 1 1.1\n"
                                           "noise = 0.01\n"
                                           "seed = 12345678901\n"
                                           "offset = -0.05 0.02\n"
                                           "rotation = -0.3\n"
                                           "dirt = 4.25 0.01 0.3\n"
                                           "dirt = 6 0.02 1\n"
                                           "target = off\n")
                                         .c_str(),
                                     nullptr);
  ASSERT_TRUE(result.profile) << result.error;
  const target::Optics& o = result.profile->optics;
  EXPECT_EQ(o.blur, (std::array<double, 3>{0.002, 0.002, 0.002}));
  EXPECT_EQ(o.gain, (std::array<double, 3>{0.9, 1, 1.1}));
  EXPECT_EQ(o.noise, 0.01);
  // The number is above 4294967295, so a seed cut to 32 bits would fail here.
  EXPECT_EQ(o.seed, 12345678901u);
  EXPECT_EQ(o.offsetX, -0.05);
  EXPECT_EQ(o.offsetY, 0.02);
  EXPECT_EQ(o.rotation, -0.3);
  // A repeated dirt key adds a streak instead of replacing the one before, and the order of the
  // lines is kept.
  ASSERT_EQ(o.dirt.size(), 2u);
  EXPECT_EQ(o.dirt[0].x, 4.25);
  EXPECT_EQ(o.dirt[1].depth, 1);
  EXPECT_FALSE(o.targetOnBed);
}

TEST_F(ProfileFileTest, StartsFromThePresetBase) {
  ProfileResult result = LoadProfile(Write("base = lid-open\nfault = none\n").c_str(), nullptr);
  ASSERT_TRUE(result.profile);
  EXPECT_EQ(result.profile->errors, std::vector<int>{1027});
  // "none" clears the fault taken from the base, while the errors it came with stay in the list.
  EXPECT_FALSE(result.profile->fault);
}

TEST_F(ProfileFileTest, WithoutABaseStartsFromTheGoodScanner) {
  ProfileResult result = LoadProfile(Write("offset = -0.04 0.03\n").c_str(), nullptr);
  ASSERT_TRUE(result.profile) << result.error;
  const target::Optics& o = result.profile->optics;
  // The expected values come from GoodOptics itself, so the test holds the file to the good
  // scanner even if its figures change.
  const target::Optics good = GoodOptics();
  EXPECT_EQ(o.offsetX, -0.04);
  EXPECT_EQ(o.offsetY, 0.03);
  EXPECT_EQ(o.blur, good.blur);
  EXPECT_EQ(o.noise, good.noise);
  EXPECT_EQ(o.rotation, good.rotation);
  EXPECT_EQ(result.profile->model, 14);
}

struct BadLine {
  const char* text;
  const char* message;
};

// Taking the file fixture as a base gives each faulty line its own folder and the Write helper.
class BadProfileTest : public ProfileFileTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(BadProfileTest, NamesTheLineAndTheFault) {
  std::string path = Write(std::string("model = 2\n") + GetParam().text + "\n");
  ProfileResult result = LoadProfile(path.c_str(), nullptr);
  EXPECT_FALSE(result.profile);
  EXPECT_EQ(result.error, path + ":2: " + GetParam().message);
}

// Several cases sit just past a rule: 16 is one above the highest model, "1x" has a digit followed
// by rubbish, and 40000 exceeds the signed 16-bit limit of 32767. "nan" parses as a number yet
// must fail the range test, although it compares false with every bound. Block and setting numbers
// are told apart, so 10323 is unknown as a block and 3 as a setting.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadProfileTest,
    ::testing::Values(BadLine{"model", "expected key = value"},
                      BadLine{"model = 16", "model must be 0 to 15"},
                      BadLine{"model = 1x", "model must be 0 to 15"},
                      BadLine{"checkout = maybe", "checkout must be ready, busy, absent or io-error"},
                      BadLine{"errors = 1, two", "errors must be a list of numbers"},
                      BadLine{"fault = lid", "fault must be a number or none"},
                      BadLine{"base = good", "base must be the first key"},
                      BadLine{"block.10323 = x", "unknown key \"block.10323\""},
                      BadLine{"setting.3 = 1", "unknown key \"setting.3\""},
                      BadLine{"setting.10323 = 40000", "setting value must be a 16-bit number"},
                      BadLine{"colour = red", "unknown key \"colour\""},
                      BadLine{"blur = 0.001 0.002", "blur must be one number or three (red, green, blue)"},
                      BadLine{"blur = 1", "blur must be 0 to 0.05 inch"},
                      BadLine{"gain = nan", "gain must be 0 to 16"},
                      BadLine{"noise = lots", "noise must be a number"},
                      BadLine{"rotation = 20", "rotation must be -5 to 5 degrees"},
                      BadLine{"offset = 0.1", "offset must be two numbers (x, y inches)"},
                      BadLine{"dirt = 4 0.01", "dirt must be three numbers (x inches, width inches, depth)"},
                      BadLine{"dirt = 4 0.01 2", "dirt needs a place, a width of 0 to 1 inch and a depth of 0 to 1"},
                      BadLine{"seed = -1", "seed must be a whole number"},
                      BadLine{"target = maybe", "target must be on or off"}));

TEST(LoadProfileTest, DefaultsToGoodAndTakesTheModelOverride) {
  // A null pointer and an empty string both count as no profile given, as the empty model override
  // does below.
  EXPECT_EQ(LoadProfile(nullptr, nullptr).profile->name, "good");
  EXPECT_EQ(LoadProfile("", nullptr).profile->name, "good");
  ProfileResult result = LoadProfile("two-view", "3");
  ASSERT_TRUE(result.profile);
  // The override changes the model from 10 to 3 but leaves the preset's name alone.
  EXPECT_EQ(result.profile->name, "two-view");
  EXPECT_EQ(result.profile->model, 3);
  EXPECT_EQ(LoadProfile(nullptr, "").profile->model, 14);
}

TEST(LoadProfileTest, RefusesABadModelAndAMissingFile) {
  EXPECT_EQ(LoadProfile("good", "ten").error, "ZQSCAN_MODEL must be 0 to 15, not \"ten\"");
  EXPECT_EQ(LoadProfile("good", "-1").error, "ZQSCAN_MODEL must be 0 to 15, not \"-1\"");
  // A name that is no preset is taken as a path. The error then has no line number, as no line was
  // read.
  ProfileResult missing = LoadProfile("/nonexistent/zqscan.profile", nullptr);
  EXPECT_FALSE(missing.profile);
  EXPECT_EQ(missing.error, "/nonexistent/zqscan.profile: cannot be read");
}

}  // namespace
}  // namespace zqscan
