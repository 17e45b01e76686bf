/*
 * Checks a Device through the byte stream a host would use: escape commands go in with Send or
 * Write, and replies come back through Ask or Drain. Present, Downloaded and a stub scan renderer
 * show the state behind those replies. DeviceTest hands its tests a device that is already checked
 * out, because reads and writes are refused before that; tests that build their own Device must
 * check it out themselves. Errors gather on a stack in the device that reading does not empty, so
 * a test that wants a fresh count has to send *oE first. One table of host commands drives both
 * the inquiry checks and the set checks.
 */
#include "devices/zqscan/device.h"

#include "devices/zqscan/tests/device_wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zqscan {
namespace {

using namespace std::string_literals;

// The name must be one that FindPreset knows, because the result is dereferenced without a check.
DeviceProfile Preset(const std::string& name) { return *FindPreset(name); }

DeviceProfile Model(int model) {
  DeviceProfile profile;
  profile.model = model;
  return profile;
}

// A device that is checked out and has said nothing yet.
class DeviceTest : public ::testing::Test {
 protected:
  // Every test on this fixture depends on the check-out: Write and Read return -1 until it has
  // succeeded, so Ask would give back an empty string.
  explicit DeviceTest(DeviceProfile profile = DeviceProfile{}) : m_device(std::move(profile)) {
    EXPECT_EQ(m_device.CheckOut(), 1);
  }
  // The reply starts with seven fixed characters, ESC and "*s257d", so substr(7) leaves for
  // example "3V", and stoi stops at the V. Asking does not change the count.
  int ErrorCount() { return std::stoi(Ask(m_device, "257E").substr(7)); }
  // Gives the whole reply, not just the number, because an empty stack answers with N instead of a
  // value.
  std::string OldestError() { return Ask(m_device, "261E"); }

  Device m_device;
};

// ---------------------------------------------------------------------------
// The host's command table, typed from the language description: the device
// must understand every row, so that no command of the host falls through.

struct Row {
  // Names the row in failure messages and in the exceptions the tests make, such as 30, 93 and 94.
  // It is not an array position: the numbers jump from 73 to 77, for instance.
  int index;
  // The command after ESC, with # where the value goes. Commands with a fixed 0, such as *f0S,
  // have no mark and are sent as they stand. It is empty for rows that can only be asked.
  const char* set;
  // The text after ESC *s. A final R marks a setting, which can also be asked for its minimum (L)
  // and maximum (H); a final E marks a device parameter, which has one form. It is empty for rows
  // that are commands only.
  const char* inquiry;
};

// A row may pair a set command with an E inquiry, as 97 does, and two rows may hold the same
// commands, as 102 and 1009 do. A new row is picked up by both the inquiry test and the set test;
// if its inquiry answers null, its index must also join the sets expected from NullRows.
const Row kHostRows[] = {
    {0, "E", ""}, {1, "*oE", ""}, {2, "*f0S", ""}, {3, "*u0S", ""}, {4, "*s#U", "10902R"},
    {5, "*u0R", ""}, {6, "*u0Y", ""}, {7, "*u0D", ""}, {8, "*a#R", "10323R"}, {9, "*a#S", "10324R"},
    {10, "*a#E", "10310R"}, {11, "*a#F", "10311R"}, {12, "*a#X", "10329R"}, {13, "*a#Y", "10330R"},
    {14, "*a#P", "10321R"}, {15, "*a#Q", "10322R"}, {16, "*f#X", "10489R"}, {17, "*f#Y", "10490R"},
    {18, "*f#P", "10481R"}, {19, "*f#Q", "10482R"}, {20, "*a#L", "10317R"}, {21, "*a#K", "10316R"},
    {22, "*a#I", "10314R"}, {23, "*a#M", "10318R"}, {24, "*a#B", "10307R"}, {25, "*a#T", "10325R"},
    {26, "*a#G", "10312R"}, {27, "*a#J", "10315R"}, {28, "*u#K", "10956R"}, {29, "*a#D", "10309R"},
    {30, "*a#W", "10328R"}, {31, "*f#F", "10471R"}, {32, "*f#L", "10477R"}, {33, "*f#T", "10485R"},
    {34, "*u#F", "10951R"}, {35, "*u#J", "10955R"}, {36, "*u#T", "10965R"}, {37, "*u#U", "10966R"},
    {38, "*u#X", "10969R"}, {39, "*u#A", "10946R"}, {40, "*u#C", "10948R"}, {41, "*u#H", "10953R"},
    {42, "*u#L", "10957R"}, {43, "", "24E"}, {44, "", "25E"}, {45, "", "26E"}, {46, "", "27E"},
    {47, "", "256E"}, {48, "", "257E"}, {49, "", "259E"}, {50, "", "261E"}, {51, "", "1024E"},
    {52, "", "1025E"}, {53, "", "1026E"}, {54, "", "1027E"}, {55, "", "1028E"}, {56, "", "1029E"},
    {57, "", "28E"}, {58, "", "30E"}, {59, "", "1034E"}, {60, "", "4E"}, {61, "", "5E"},
    {62, "", "6E"}, {63, "", "29E"}, {64, "", "3E"}, {65, "", "10E"}, {66, "", "9E"},
    {67, "", "11E"}, {68, "", "12E"}, {69, "", "14E"}, {70, "", "13E"}, {71, "", "15E"},
    {72, "", "16E"}, {73, "", "17E"}, {77, "", "21E"}, {85, "*u#B", "10947R"},
    {86, "*u#G", "10952R"}, {87, "*u#E", "10950R"}, {88, "*a#C", "10308R"}, {89, "*a#V", "10327R"},
    {90, "*a#Z", "10331R"}, {91, "", "1037E"}, {92, "", "1041E"}, {93, "*f#A", "10466R"},
    {94, "*f#B", "10462R"}, {95, "", "1044E"}, {96, "*a#A", ""}, {97, "*f#C", "1045E"},
    {98, "*f#D", "10469R"}, {99, "*f#E", "10470R"}, {100, "", "1047E"}, {101, "", "1046E"},
    {102, "*a#O", "10320R"}, {103, "", "1052E"}, {104, "*f#K", "10476R"},
    {1000, "*u#M", ""}, {1001, "*u#N", ""}, {1002, "*u#O", ""}, {1003, "*u#P", ""},
    {1004, "*u#Q", ""}, {1005, "*u#I", "10954R"}, {1006, "*u#V", "10967R"}, {1007, "*a#H", "10313R"},
    {1008, "*u#Z", "10971R"}, {1009, "*a#O", "10320R"}, {1010, "*f#G", "10472R"}, {1011, "", "7E"},
    {1012, "", "1031E"}, {1013, "", "1032E"}, {1014, "", "1039E"}, {1015, "", "1040E"},
    {1016, "", "1038E"}, {1017, "", "1043E"}, {1018, "", "8E"}, {1019, "", "1030E"},
    {1020, "", "1035E"}, {1021, "", "1050E"}, {1022, "", "1036E"}, {1024, "", "1049E"},
    {1025, "*f#J", ""},
};

// Swaps the final letter of a setting inquiry, so 10323R with L becomes 10323L. An inquiry ending
// in E comes back unchanged, which lets callers pass either sort. The text must not be empty,
// since back() is called on it.
std::string WithKind(std::string inquiry, char kind) {
  if (inquiry.back() == 'R') inquiry.back() = kind;
  return inquiry;
}

// Puts the value where the # stands: "*a#R" with 300 gives "*a300R", and a negative value brings
// its own minus sign. Without a mark the value is dropped and the command returned as it is.
std::string WithValue(std::string set, int value) {
  std::size_t mark = set.find('#');
  if (mark != std::string::npos) set.replace(mark, 1, std::to_string(value));
  return set;
}

// Every inquiry of the table, of every kind it takes.
std::vector<std::pair<int, std::string>> AllInquiries() {
  std::vector<std::pair<int, std::string>> out;
  for (const Row& row : kHostRows) {
    std::string inquiry = row.inquiry;
    if (inquiry.empty()) continue;
    if (inquiry.back() == 'E') {
      out.emplace_back(row.index, inquiry);
    } else {
      // One setting row yields three entries under the same index, for example 10323R, 10323L and
      // 10323H.
      for (char kind : {'R', 'L', 'H'}) out.emplace_back(row.index, WithKind(inquiry, kind));
    }
  }
  return out;
}

// A reply taken apart: ESC *s <number> <letter> then "N", <value> "V" or
// <count> "W" and the data.
struct Reply {
  // Kept as text so that it can be compared directly with the digits of the inquiry.
  std::string number;
  // Tells which kind of inquiry is answered: p for R, k for L, g for H and d for E.
  char letter = 0;
  // True for an N reply; value and block are then both unset. Otherwise exactly one of the two is
  // set.
  bool null = false;
  std::optional<int> value;
  std::optional<std::string> block;
};

// Accepts exactly one complete reply. Leftover bytes, a second reply behind the first or a wrong
// byte count all give nullopt, so a caller can treat nullopt as a malformed answer.
std::optional<Reply> ParseReply(const std::string& text) {
  if (text.compare(0, 3, "\x1b*s") != 0) return std::nullopt;
  Reply reply;
  std::size_t at = 3;
  // Takes an optional minus sign and the digits after it, moving the shared position past them. An
  // empty result means that no number stood there.
  auto digits = [&] {
    std::size_t start = at;
    if (at < text.size() && text[at] == '-') ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    return text.substr(start, at - start);
  };
  reply.number = digits();
  if (reply.number.empty() || at >= text.size()) return std::nullopt;
  reply.letter = text[at++];
  // The N must be all that remains; anything after it makes the reply fall through to the number
  // check and fail there.
  if (text.substr(at) == "N") {
    reply.null = true;
    return reply;
  }
  std::string value = digits();
  if (value.empty() || at >= text.size()) return std::nullopt;
  // The V has to be the last byte, so a value followed by more data is rejected.
  if (text[at] == 'V' && at + 1 == text.size()) {
    reply.value = std::stoi(value);
  } else if (text[at] == 'W' && text.size() - at - 1 == std::stoul(value)) {
    // Reached only when the bytes after the W match the count exactly: "5WZQ314" passes because
    // five characters follow. The block may hold any bytes, since nothing in it is searched for.
    reply.block = text.substr(at + 1);
  } else {
    return std::nullopt;
  }
  return reply;
}

// The null rows of a profile whose error stack is empty.
std::set<int> NullRows(const std::string& profile) {
  // A fresh device that gets inquiries and no other commands, so the answers show its state right
  // after check-out.
  Device device(Preset(profile));
  device.CheckOut();
  std::set<int> rows;
  for (const auto& [index, inquiry] : AllInquiries()) {
    std::string answer = Ask(device, inquiry);
    std::optional<Reply> reply = ParseReply(answer);
    if (!reply) {
      // Records the failure and goes on, so that one run lists every malformed row instead of
      // stopping at the first.
      ADD_FAILURE() << "row " << index << ": " << answer;
      continue;
    }
    EXPECT_EQ(reply->number, inquiry.substr(0, inquiry.size() - 1)) << "row " << index;
    // The position of the inquiry letter in RLHE picks the reply letter from pkgd: L is at 1,
    // which gives k.
    EXPECT_EQ(reply->letter, std::string("pkgd")["RLHE"s.find(inquiry.back())]) << "row " << index;
    // A setting row counts as null as soon as one of its three kinds answers null; the set keeps
    // its index once.
    if (reply->null) rows.insert(index);
  }
  return rows;
}

TEST(HostTableTest, EveryInquiryGetsAWellFormedEcho) {
  // Rows 49 and 50 ask for the newest and the oldest error, which are null while the stack is
  // empty. Rows 93 and 94 are the view settings, which the two-view preset answers, so they are
  // missing from the second set.
  EXPECT_EQ(NullRows("good"), (std::set<int>{49, 50, 63, 73, 77, 93, 94}));
  EXPECT_EQ(NullRows("two-view"), (std::set<int>{49, 50, 63, 73, 77}));
}

class HostSetTest : public DeviceTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // GetParam is a static member and googletest sets the parameter before it builds the fixture, so
  // it can be used here to choose the profile for the base class.
  HostSetTest() : DeviceTest(Preset(GetParam())) {}
};

TEST_P(HostSetTest, EverySetCommandIsUnderstood) {
  // The parameter is a char pointer; without the std::string the comparison would be between
  // addresses, not texts.
  bool twoView = std::string(GetParam()) == "two-view";
  for (const Row& row : kHostRows) {
    // Row 30 starts a download; it has its own tests.
    if (*row.set == '\0' || row.index == 30) continue;
    // Send the present value back, so that no range check can object.
    int value = 0;
    // Rows without an inquiry, and rows whose inquiry answers null, are sent with 0, so "*u#M"
    // goes out as "*u0M". WithKind leaves the E inquiry of row 97 alone.
    if (*row.inquiry != '\0') {
      std::optional<Reply> reply = ParseReply(Ask(m_device, WithKind(row.inquiry, 'R')));
      if (reply && reply->value) value = *reply->value;
    }
    Send(m_device, WithValue(row.set, value));
    // A one-view device refuses the two view commands with error 1, one error for each command.
    // This is the only refusal the test allows.
    bool lacking = !twoView && (row.index == 93 || row.index == 94);
    EXPECT_EQ(ErrorCount(), lacking ? 1 : 0) << "row " << row.index;
    if (lacking) {
      EXPECT_EQ(OldestError(), Esc("*s261d1V"));
    }
    // Empties the error stack so that the count checked for the next row belongs to that row
    // alone.
    Send(m_device, "*oE");
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, HostSetTest, ::testing::Values("good", "two-view"));

// ---------------------------------------------------------------------------
// Settings

struct RangeCase {
  // The setting's number without the inquiry letter, which the test adds for each of the three
  // questions.
  int number;
  int present;
  int minimum;
  int maximum;
};

class RangeTest : public DeviceTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeTest, AnswersPresentMinimumAndMaximum) {
  const RangeCase& c = GetParam();
  std::string n = std::to_string(c.number);
  EXPECT_EQ(Ask(m_device, n + "R"), Esc("*s" + n + "p" + std::to_string(c.present) + "V"));
  EXPECT_EQ(Ask(m_device, n + "L"), Esc("*s" + n + "k" + std::to_string(c.minimum) + "V"));
  EXPECT_EQ(Ask(m_device, n + "H"), Esc("*s" + n + "g" + std::to_string(c.maximum) + "V"));
}

// Window positions and extents count in 1/300 inch. A position starts at 0 and an extent at 1, so
// the same 2550 units across give a range of 0 to 2549 for 10489 and 1 to 2550 for 10481.
INSTANTIATE_TEST_SUITE_P(Good, RangeTest,
                         ::testing::Values(RangeCase{10323, 300, 12, 1200}, RangeCase{10324, 300, 12, 1200},
                                           RangeCase{10489, 0, 0, 2549}, RangeCase{10490, 0, 0, 4199},
                                           RangeCase{10481, 2550, 1, 2550}, RangeCase{10482, 4200, 1, 4200},
                                           RangeCase{10325, 5, 0, 5}, RangeCase{10312, 24, 1, 30},
                                           RangeCase{10308, 0, 0, 1}, RangeCase{10317, 0, -127, 127},
                                           RangeCase{10314, 0, 0, 1}, RangeCase{10309, 0, 0, 12}));

struct SetCase {
  const char* name;
  // Sent in order, each without its ESC. Order matters where a data type comes before a width,
  // since the type decides which widths are accepted.
  std::vector<std::string> commands;
  int number;
  int present;
  int errors;  // device error 2 for each refused or clamped value
};

// googletest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class SetTest : public DeviceTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetTest, StoresOrRefuses) {
  const SetCase& c = GetParam();
  for (const std::string& command : c.commands) Send(m_device, command);
  EXPECT_EQ(m_device.Present(c.number), c.present);
  EXPECT_EQ(ErrorCount(), c.errors);
  // Guarded because an empty stack answers the oldest-error inquiry with null, which would not
  // match.
  if (c.errors > 0) {
    EXPECT_EQ(OldestError(), Esc("*s261d2V"));
  }
}

// Values outside a numeric range are stored at the nearest limit: 5000 dpi becomes 1200 and -32768
// becomes 12. Data types and widths that do not fit are refused and the old value stays, so 8 bits
// in colour leaves 24. Choosing a data type also sets its first width, which is why *a4T alone
// moves 10312 from 24 to 8.
INSTANTIATE_TEST_SUITE_P(
    Values, SetTest,
    ::testing::Values(SetCase{"resolution", {"*a600R"}, 10323, 600, 0},
                      SetCase{"resolution above the range is clamped", {"*a5000R"}, 10323, 1200, 1},
                      SetCase{"resolution below the range is clamped", {"*a5S"}, 10324, 12, 1},
                      SetCase{"negative brightness", {"*a-5L"}, 10317, -5, 0},
                      SetCase{"window position", {"*f2549X"}, 10489, 2549, 0},
                      SetCase{"window past the bed is clamped", {"*f4300Q"}, 10482, 4200, 1},
                      SetCase{"wrapped 16-bit value", {"*a-32768R"}, 10323, 12, 1},
                      SetCase{"grey selects 8 bits", {"*a4T"}, 10312, 8, 0},
                      SetCase{"line art selects 1 bit", {"*a0T"}, 10312, 1, 0},
                      SetCase{"grey takes 4 and 10 bits", {"*a4T", "*a4G", "*a10G"}, 10312, 10, 0},
                      SetCase{"colour takes 30 bits", {"*a5T", "*a30G"}, 10312, 30, 0},
                      SetCase{"colour refuses 8 bits", {"*a8G"}, 10312, 24, 1},
                      SetCase{"grey refuses 24 bits", {"*a4T", "*a24G"}, 10312, 8, 1},
                      SetCase{"unknown data type is refused", {"*a3T"}, 10325, 5, 1},
                      SetCase{"compression", {"*a1C"}, 10308, 1, 0}));

TEST_F(DeviceTest, ReportsTheWindowInPixelsBytesAndLines) {
  // 1, 2, 8.5 and 11 inches: the window runs past the right edge and is cut.
  for (const char* command : {"*f300X", "*f600Y", "*f2550P", "*f3300Q", "*a200R", "*a150S"}) Send(m_device, command);
  // The position 300 leaves 2550 - 300 = 2250 units up to the right edge, fewer than the 2550
  // asked for.
  EXPECT_EQ(Ask(m_device, "1024E"), Esc("*s1024d1500V"));  // 2250 * 200 / 300
  // 1500 pixels of 24 bits, or 3 bytes each.
  EXPECT_EQ(Ask(m_device, "1025E"), Esc("*s1025d4500V"));
  // Vertically the window fits, as 600 + 3300 is below 4200, so all of it counts: 3300 * 150 /
  // 300.
  EXPECT_EQ(Ask(m_device, "1026E"), Esc("*s1026d1650V"));
  EXPECT_EQ(Ask(m_device, "1027E"), Esc("*s1027d24V"));
  // A window that runs past the edge is cut in the reported size without an error, unlike a single
  // value outside its own range.
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(DeviceTest, AnswersBytesPerLinePastSixteenBitsInFull) {
  // The full bed at 1200 dpi in 30-bit colour: 10200 pixels of three 16-bit samples.
  for (const char* command : {"*a1200R", "*a1200S", "*a30G"}) Send(m_device, command);
  EXPECT_EQ(Ask(m_device, "1024E"), Esc("*s1024d10200V"));
  // 10200 * 3 * 2 = 61200, which is above 32767 and would turn negative in a signed 16-bit number.
  EXPECT_EQ(Ask(m_device, "1025E"), Esc("*s1025d61200V"));
  EXPECT_EQ(Ask(m_device, "1026E"), Esc("*s1026d16800V"));
  EXPECT_EQ(ErrorCount(), 0);
}

struct LineCase {
  int model;
  int dataType;
  int dataWidth;  // 0: leave the type's first width
  int bytesPerLine;
};

class BytesPerLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(BytesPerLineTest, FollowsTypeAndWidth) {
  const LineCase& c = GetParam();
  Device device(Model(c.model));
  device.CheckOut();
  Send(device, "*f3P");  // 3/300 inch
  Send(device, "*a1000R");  // 10 pixels
  // The type has to go first: it resets the width to its own first one, and a width is checked
  // against the type in force.
  Send(device, "*a" + std::to_string(c.dataType) + "T");
  if (c.dataWidth != 0) Send(device, "*a" + std::to_string(c.dataWidth) + "G");
  EXPECT_EQ(Ask(device, "1024E"), Esc("*s1024d10V"));
  EXPECT_EQ(Ask(device, "1025E"), Esc("*s1025d" + std::to_string(c.bytesPerLine) + "V"));
  // Shows that each type and width in the table is accepted by its model; a refused one would
  // leave an error here.
  EXPECT_EQ(Ask(device, "257E"), Esc("*s257d0V"));
}

// All cases are 10 pixels wide. One bit per pixel rounds up to 2 bytes, and 4 bits give 40 bits or
// 5 bytes. Samples of 10 bits take two bytes each, so grey gives 20 and 30-bit colour gives 10 * 3
// * 2 = 60.
INSTANTIATE_TEST_SUITE_P(Widths, BytesPerLineTest,
                         ::testing::Values(LineCase{14, 0, 0, 2}, LineCase{14, 4, 4, 5}, LineCase{14, 4, 0, 10},
                                           LineCase{14, 4, 10, 20}, LineCase{14, 5, 0, 30},
                                           LineCase{14, 5, 30, 60}, LineCase{1, 0, 0, 2}, LineCase{1, 4, 0, 5}));

TEST(GreyLineTest, HasNoColourAndNoWidthSetting) {
  Device device(Model(1));
  device.CheckOut();
  EXPECT_EQ(Ask(device, "10325R"), Esc("*s10325p4V"));
  EXPECT_EQ(Ask(device, "10325H"), Esc("*s10325g4V"));
  EXPECT_EQ(Ask(device, "10312R"), Esc("*s10312pN"));
  EXPECT_EQ(Ask(device, "10316R"), Esc("*s10316pN"));
  Send(device, "*a5T");
  Send(device, "*a8G");
  EXPECT_EQ(device.Present(10325), 4);
  // The colour type is out of range (2), the width command unknown here (1).
  EXPECT_EQ(Ask(device, "257E"), Esc("*s257d2V"));
  // The oldest error is the refused type and the newest the unknown command, so the two inquiries
  // also prove the order in which they were pushed.
  EXPECT_EQ(Ask(device, "261E"), Esc("*s261d2V"));
  EXPECT_EQ(Ask(device, "259E"), Esc("*s259d1V"));
}

TEST_F(DeviceTest, AnswersNullForWhatItDoesNotHave) {
  EXPECT_EQ(Ask(m_device, "10466R"), Esc("*s10466pN"));  // views: two-view model only
  EXPECT_EQ(Ask(m_device, "10462H"), Esc("*s10462gN"));
  EXPECT_EQ(Ask(m_device, "12345R"), Esc("*s12345pN"));  // no such parameter
  EXPECT_EQ(Ask(m_device, "257R"), Esc("*s257pN"));      // a device parameter asked as a setting
  EXPECT_EQ(Ask(m_device, "10323E"), Esc("*s10323dN"));  // a setting asked as a device parameter
  EXPECT_EQ(Ask(m_device, "261E"), Esc("*s261dN"));      // oldest error of an empty stack
  EXPECT_EQ(Ask(m_device, "21E"), Esc("*s21dN"));        // a newer line's probe
  // Asking for something the device lacks gives a null reply but pushes no error; sending a set
  // command it lacks does.
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(DeviceTest, ResetRestoresEverySetting) {
  Send(m_device, "*a600R");
  Send(m_device, "*a4T");
  Send(m_device, "*f100X");
  // Out of range on purpose: it leaves an error on the stack, so the final check shows that the
  // reset clears errors as well as settings.
  Send(m_device, "*a9999R");
  Send(m_device, "E");
  EXPECT_EQ(m_device.Present(10323), 300);
  EXPECT_EQ(m_device.Present(10325), 5);
  EXPECT_EQ(m_device.Present(10312), 24);
  EXPECT_EQ(m_device.Present(10489), 0);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST(ProfileSettingTest, PresetsThePowerOnValue) {
  DeviceProfile profile;
  // Replaces the power-on value of 10308, which is otherwise 0.
  profile.settings[10308] = 1;
  Device device(profile);
  device.CheckOut();
  // Moves the setting away from the preset, so that the reset has something to restore and must
  // return to 1, not to the usual 0.
  Send(device, "*a0C");
  Send(device, "E");
  EXPECT_EQ(Ask(device, "10308R"), Esc("*s10308p1V"));
}

// ---------------------------------------------------------------------------
// Two views

class TwoViewTest : public DeviceTest {
 protected:
  TwoViewTest() : DeviceTest(Preset("two-view")) {}
};

TEST_F(TwoViewTest, KeepsImageSettingsPerView) {
  EXPECT_EQ(Ask(m_device, "10466R"), Esc("*s10466p2V"));
  EXPECT_EQ(Ask(m_device, "10466L"), Esc("*s10466k1V"));
  EXPECT_EQ(Ask(m_device, "10462H"), Esc("*s10462g1V"));
  // Selects the view that later image settings and window inquiries refer to; 0 is the first view
  // and 1 the second.
  Send(m_device, "*f1B");
  Send(m_device, "*a600S");
  Send(m_device, "*a1C");
  Send(m_device, "*f1L");  // the lamp is one for both views
  Send(m_device, "*f0B");
  EXPECT_EQ(Ask(m_device, "10324R"), Esc("*s10324p300V"));
  EXPECT_EQ(Ask(m_device, "10308R"), Esc("*s10308p0V"));
  EXPECT_EQ(Ask(m_device, "1026E"), Esc("*s1026d4200V"));
  Send(m_device, "*f1B");
  EXPECT_EQ(Ask(m_device, "10324R"), Esc("*s10324p600V"));
  EXPECT_EQ(Ask(m_device, "10308R"), Esc("*s10308p1V"));
  // The same 4200 units at 600 dpi: 4200 * 600 / 300 = 8400 lines, twice what view 0 reports.
  EXPECT_EQ(Ask(m_device, "1026E"), Esc("*s1026d8400V"));
  // The second argument names the view, so both can be read whichever one is selected.
  EXPECT_EQ(m_device.Present(10324, 0), 300);
  EXPECT_EQ(m_device.Present(10324, 1), 600);
}

// ---------------------------------------------------------------------------
// Model identification: the host tries the probes in a fixed order and the
// first answered one decides.

int IdentifyLikeTheHost(Device& device) {
  // Asks for one device parameter and returns the data of its block, or nullopt when the reply is
  // null or has another head.
  auto block = [&](const std::string& number) -> std::optional<std::string> {
    std::string answer = Ask(device, number + "E");
    std::string head = Esc("*s" + number + "d");
    // Exactly one character after the head can only be the N of a null reply, as a block needs at
    // least a count and the W.
    if (answer.compare(0, head.size(), head) != 0 || answer.size() == head.size() + 1) return std::nullopt;
    std::size_t w = answer.find('W');
    EXPECT_NE(w, std::string::npos) << answer;
    return answer.substr(w + 1);
  };
  // The order decides the result, because a device may answer several probes: NullRows shows that
  // the good preset leaves none of 9 to 16 null. The value -1 marks the shared probe, where the
  // returned string picks the model.
  const std::pair<const char*, int> probes[] = {{"21", 15}, {"16", -1}, {"15", 9}, {"13", 8}, {"12", 6},
                                                {"14", 7},  {"11", 5},  {"9", 4},   {"10", 3}};
  for (const auto& [number, model] : probes) {
    std::optional<std::string> answer = block(number);
    if (!answer) continue;
    if (model != -1) return model;
    // A string that is not in this list ends the search with 0; the later probes are not tried.
    return *answer == "ZQ310" ? 10 : *answer == "ZQ313" ? 13 : *answer == "ZQ314" ? 14 : 0;
  }
  std::optional<std::string> id = block("3");
  // Comparing an optional that holds nothing with a string is false, so a null answer also ends in
  // 0.
  return id == "ZQ102" ? 2 : id == "ZQ101" ? 1 : 0;
}

class IdentifyTest : public ::testing::TestWithParam<int> {};

TEST_P(IdentifyTest, EveryModelIsFoundByTheProbes) {
  int model = GetParam();
  Device device(Model(model));
  device.CheckOut();
  // 11 and 12 answer the shared probe with strings no host table holds.
  int expected = model == 11 || model == 12 ? 0 : model;
  EXPECT_EQ(IdentifyLikeTheHost(device), expected);
}

// Range leaves out its end, so the models run from 0 to 15.
INSTANTIATE_TEST_SUITE_P(Models, IdentifyTest, ::testing::Range(0, 16));

TEST(IdentifyProfileTest, BlockAnswersCanBeReplaced) {
  DeviceProfile profile = Model(9);
  // An entry holding nullopt makes the parameter answer null, although model 9 normally answers
  // this probe and is recognised by it.
  profile.blocks[15] = std::nullopt;
  profile.blocks[13] = "X";
  Device device(profile);
  device.CheckOut();
  EXPECT_EQ(Ask(device, "15E"), Esc("*s15dN"));
  EXPECT_EQ(Ask(device, "13E"), Esc("*s13d1WX"));
  // With 15 null the search moves on to 13, which stands for model 8. For that probe any block
  // will do; its content is not looked at.
  EXPECT_EQ(IdentifyLikeTheHost(device), 8);
}

TEST_F(DeviceTest, AnswersTheIdentificationStringAsABlock) {
  EXPECT_EQ(Ask(m_device, "3E"), Esc("*s3d5WZQ314"));
  EXPECT_EQ(Ask(m_device, "16E"), Esc("*s16d5WZQ314"));
  EXPECT_EQ(Ask(m_device, "5E"), Esc("*s5d10WZQ00012345"));
}

// ---------------------------------------------------------------------------
// Error stack

TEST_F(DeviceTest, ErrorStackKeepsOrderUntilCleared) {
  Send(m_device, "*a5000R");   // 2: clamped
  Send(m_device, "*f1A");      // 1: this model has one view
  // Goes through Write because Send would put an ESC in front. The four stray bytes count as one
  // error, not four.
  m_device.Write(reinterpret_cast<const uint8_t*>("junk"), 4);  // 0: no command
  EXPECT_EQ(ErrorCount(), 3);
  EXPECT_EQ(OldestError(), Esc("*s261d2V"));
  EXPECT_EQ(Ask(m_device, "259E"), Esc("*s259d0V"));
  // Reading does not clear; the clear command does.
  EXPECT_EQ(ErrorCount(), 3);
  Send(m_device, "*oE");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(OldestError(), Esc("*s261dN"));
}

TEST_F(DeviceTest, FullErrorStackKeepsTheOldest) {
  Send(m_device, "*a5000R");
  // Together with the first command this makes 41 errors, so the test reaches the limit only while
  // kCapacity is no more than 41.
  for (int i = 0; i < 40; ++i) Send(m_device, "*f1A");
  EXPECT_EQ(ErrorCount(), static_cast<int>(ErrorStack::kCapacity));
  EXPECT_EQ(OldestError(), Esc("*s261d2V"));
}

// ---------------------------------------------------------------------------
// Downloads

class DownloadTest : public DeviceTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

// Builds the type command, the byte count and the data, in that order, since the count is checked
// against the type chosen before it. The pattern steps by 7, so neighbouring bytes differ and a
// lost or swapped one shows. It can contain ESC itself: type 6 has 3 * 7 + 6 = 27 at index 3,
// which must be stored as data.
std::string DownloadBytes(int type, int count) {
  std::string data;
  for (int i = 0; i < count; ++i) data.push_back(static_cast<char>((i * 7 + type) & 0xFF));
  return Esc("*a" + std::to_string(type) + "D") + Esc("*a" + std::to_string(count) + "W") + data;
}

TEST_P(DownloadTest, TakesTheTypesByteCountInAnySplit) {
  auto [type, count] = GetParam();
  std::string bytes = DownloadBytes(type, count);
  // Pieces of 1, 2, 3, ... bytes, so the split falls everywhere.
  std::size_t at = 0;
  for (std::size_t piece = 1; at < bytes.size(); ++piece) {
    std::size_t n = std::min(piece, bytes.size() - at);
    ASSERT_EQ(m_device.Write(reinterpret_cast<const uint8_t*>(bytes.data() + at), static_cast<int>(n)),
              static_cast<int>(n));
    at += n;
  }
  // Null when no download of this type has been stored, so it is checked before use.
  const std::vector<uint8_t>* stored = m_device.Downloaded(type);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(std::string(stored->begin(), stored->end()), bytes.substr(bytes.size() - count));
  EXPECT_EQ(Ask(m_device, "10309R"), Esc("*s10309p" + std::to_string(type) + "V"));
  EXPECT_EQ(Ask(m_device, "10328R"), Esc("*s10328p" + std::to_string(count) + "V"));
  EXPECT_EQ(ErrorCount(), 0);
}

// Each type from 0 to 12 with the one byte count that it accepts here.
INSTANTIATE_TEST_SUITE_P(Types, DownloadTest,
                         ::testing::Values(std::pair{0, 64}, std::pair{1, 256}, std::pair{2, 9},
                                           std::pair{3, 192}, std::pair{4, 3}, std::pair{5, 256},
                                           std::pair{6, 1024}, std::pair{7, 192}, std::pair{8, 6},
                                           std::pair{9, 18}, std::pair{10, 774}, std::pair{11, 258},
                                           std::pair{12, 6}));

TEST_F(DeviceTest, RefusesADownloadOfTheWrongSizeButSkipsItsData) {
  // The data hold an escape sequence that must not be taken as a command.
  std::string bytes = Esc("*a11D") + Esc("*a4W") + Esc("*a9") + Esc("*a600R");
  m_device.Write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
  EXPECT_EQ(m_device.Downloaded(11), nullptr);
  EXPECT_EQ(m_device.Present(10323), 600);
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_EQ(OldestError(), Esc("*s261d3V"));
}

TEST_F(DeviceTest, RefusesADownloadTypeOutsideTheTable) {
  Send(m_device, "*a13D");
  // The type is clamped to the highest one, 12, like other numeric settings, and does not keep its
  // old value.
  EXPECT_EQ(m_device.Present(10309), 12);
  EXPECT_EQ(OldestError(), Esc("*s261d2V"));
}

// ---------------------------------------------------------------------------
// The wire: check-out, split writes, bounded reads

TEST(CheckOutTest, ReservesForOneClientUntilReturned) {
  Device device{DeviceProfile{}};
  uint8_t byte = 0;
  EXPECT_EQ(device.Write(&byte, 1), -1);
  EXPECT_EQ(device.Read(&byte, 1), -1);
  EXPECT_EQ(device.CheckOut(), 1);
  // A second check-out is refused even though it comes from the same caller; the device has to be
  // returned first. Returning it twice gives 0 the second time.
  EXPECT_EQ(device.CheckOut(), -100);
  EXPECT_EQ(device.Return(), 1);
  EXPECT_EQ(device.Return(), 0);
  EXPECT_EQ(device.Write(&byte, 1), -1);
  EXPECT_EQ(device.CheckOut(), 1);
}

TEST_F(DeviceTest, RefusesBadArguments) {
  uint8_t byte = 0;
  EXPECT_EQ(m_device.Write(&byte, -1), -1);
  EXPECT_EQ(m_device.Write(nullptr, 1), -1);
  // A null buffer is accepted as long as the count is 0.
  EXPECT_EQ(m_device.Write(nullptr, 0), 0);
  EXPECT_EQ(m_device.Read(&byte, -1), -1);
  EXPECT_EQ(m_device.Read(nullptr, 1), -1);
  EXPECT_EQ(m_device.Read(nullptr, 0), 0);
}

TEST_F(DeviceTest, AnswersAnInquirySplitAcrossWritesOnlyWhenComplete) {
  std::string bytes = Esc("*s10323R");
  uint8_t buffer[64];
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    m_device.Write(reinterpret_cast<const uint8_t*>(&bytes[i]), 1);
    // An unfinished command yields 0 bytes, not the -1 of an error, so the host can simply read
    // again later.
    EXPECT_EQ(m_device.Read(buffer, sizeof buffer), 0);
  }
  m_device.Write(reinterpret_cast<const uint8_t*>(&bytes.back()), 1);
  EXPECT_EQ(Drain(m_device), Esc("*s10323p300V"));
}

TEST_F(DeviceTest, ReadsNoMoreThanTheCapacityAndKeepsTheRest) {
  Send(m_device, "*s3E");
  Send(m_device, "*s10323H");
  std::string expected = Esc("*s3d5WZQ314") + Esc("*s10323g1200V");
  for (int capacity : {0, 1, 3, 7}) {
    SCOPED_TRACE(capacity);
    std::string got;
    // Four spare bytes filled with a known value, so that a write past the capacity is noticed and
    // still lands inside the vector.
    std::vector<uint8_t> buffer(static_cast<std::size_t>(capacity) + 4, 0xEE);
    if (capacity == 0) {
      EXPECT_EQ(m_device.Read(buffer.data(), 0), 0);
      // A read of 0 bytes takes nothing, so the replies stay queued and serve the next round with
      // capacity 1. The loop below could make no progress with this capacity.
      continue;
    }
    while (got.size() < expected.size()) {
      int n = m_device.Read(buffer.data(), capacity);
      ASSERT_GT(n, 0);
      ASSERT_LE(n, capacity);
      EXPECT_EQ(buffer[static_cast<std::size_t>(capacity)], 0xEE);  // nothing past the capacity
      got.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(m_device.Read(buffer.data(), capacity), 0);
    // Queues the same two replies again for the next capacity.
    Send(m_device, "*s3E");
    Send(m_device, "*s10323H");
  }
}

// ---------------------------------------------------------------------------
// Scans: the renderer sees the formats of the views and its bytes follow
// pending replies, bounded by the reader's capacity.

class CountingStream : public ScanStream {
 public:
  // The total is the number of bytes handed out before the stream ends.
  explicit CountingStream(std::size_t total) : m_left(total) {}
  // Returns at most the capacity and 0 once everything has been given out, which marks the end of
  // the scan.
  std::size_t Read(uint8_t* out, std::size_t capacity) override {
    std::size_t n = std::min(capacity, m_left);
    std::fill_n(out, n, static_cast<uint8_t>('#'));
    m_left -= n;
    return n;
  }

 private:
  std::size_t m_left;
};

class ScanTest : public DeviceTest {
 protected:
  explicit ScanTest(DeviceProfile profile = DeviceProfile{}) : DeviceTest(std::move(profile)) {
    // The stub copies the formats it is given and supplies ten # bytes as the image. It captures
    // this, so it must not be called after the fixture is gone.
    m_device.SetScanRenderer([this](const std::vector<ViewFormat>& formats) {
      m_formats = formats;
      return std::make_unique<CountingStream>(10);
    });
  }
  // Holds the formats of the latest scan and stays empty if the renderer was not called.
  std::vector<ViewFormat> m_formats;
};

TEST_F(ScanTest, WithoutARendererAScanIsEmpty) {
  m_device.SetScanRenderer(nullptr);
  Send(m_device, "*f0S");
  EXPECT_EQ(Drain(m_device), "");
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ScanTest, StreamsAfterPendingRepliesWithinTheCapacity) {
  Send(m_device, "*a4T");
  Send(m_device, "*a10G");
  Send(m_device, "*f150X");
  Send(m_device, "*f300P");
  // Asked but not read before the scan starts, so that the reply is still pending when the image
  // bytes arrive.
  Send(m_device, "*s10323R");
  Send(m_device, "*f0S");
  ASSERT_EQ(m_formats.size(), 1u);
  const ViewFormat& f = m_formats[0];
  EXPECT_EQ(f.dataType, 4);
  EXPECT_EQ(f.bitsPerPixel, 10);
  EXPECT_EQ(f.xPosition, 150);
  EXPECT_EQ(f.pixelsPerLine, 300);
  // 300 pixels of 10 bits, each stored in two bytes.
  EXPECT_EQ(f.bytesPerLine, 600);
  EXPECT_EQ(f.lines, 4200);
  uint8_t buffer[8];
  std::string got;
  int n;
  while ((n = m_device.Read(buffer, 8)) > 0) got.append(reinterpret_cast<char*>(buffer), n);
  // The reply is 13 bytes and the image 10, so with 8 at a time the reads do not line up with the
  // border between them. A read of 0 at that border would end the loop early and lose the image.
  EXPECT_EQ(got, Esc("*s10323p300V") + "##########");
}

class TwoViewScanTest : public ScanTest {
 protected:
  TwoViewScanTest() : ScanTest(Preset("two-view")) {}
};

TEST_F(TwoViewScanTest, HandsBothViewsToTheRenderer) {
  Send(m_device, "*f1B");
  Send(m_device, "*a600S");
  Send(m_device, "*f0S");
  // Both views are handed over although view 1 is the selected one.
  ASSERT_EQ(m_formats.size(), 2u);
  EXPECT_EQ(m_formats[0].yResolution, 300);
  EXPECT_EQ(m_formats[1].yResolution, 600);
  EXPECT_EQ(m_formats[1].view, 1);
  // Sets the number of views to one, after which the next scan replaces the stored formats with a
  // single entry.
  Send(m_device, "*f1A");
  Send(m_device, "*f0S");
  EXPECT_EQ(m_formats.size(), 1u);
}

// ---------------------------------------------------------------------------
// Fault profiles

class LidOpenTest : public ScanTest {
 protected:
  LidOpenTest() : ScanTest(Preset("lid-open")) {}
};

TEST_F(LidOpenTest, PushesTheLidErrorAgainAtEveryStateChange) {
  // The error is already there after check-out, before any command has been sent.
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_EQ(OldestError(), Esc("*s261d1027V"));
  Send(m_device, "*oE");
  EXPECT_EQ(ErrorCount(), 0);  // inquiries and the clear do not push it
  Send(m_device, "*f300X");
  Send(m_device, "*f600Y");
  // One error for each of the two settings, even though both are accepted.
  EXPECT_EQ(ErrorCount(), 2);
  EXPECT_EQ(m_device.Present(10489), 300);  // the setting itself is taken
  Send(m_device, "*oE");
  Send(m_device, "*f0S");
  EXPECT_EQ(ErrorCount(), 1);
  // The scan is refused before the renderer is asked for a stream, and the reader gets no image
  // bytes.
  EXPECT_TRUE(m_formats.empty());
  EXPECT_EQ(Drain(m_device), "");
}

struct FailingCase {
  const char* profile;
  // The code CheckOut returns instead of 1. Busy gives the same -100 as a device that is already
  // checked out.
  int checkOut;
};

class FailingProfileTest : public ::testing::TestWithParam<FailingCase> {};

TEST_P(FailingProfileTest, RefusesTheCheckOutAndTheWire) {
  Device device(Preset(GetParam().profile));
  EXPECT_EQ(device.CheckOut(), GetParam().checkOut);
  // Asked twice to show that the failure lasts and that the first attempt does not leave the
  // device reserved.
  EXPECT_EQ(device.CheckOut(), GetParam().checkOut);
  std::string bytes = Esc("*s3E");
  uint8_t buffer[16];
  EXPECT_EQ(device.Write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size())), -1);
  EXPECT_EQ(device.Read(buffer, sizeof buffer), -1);
}

INSTANTIATE_TEST_SUITE_P(Profiles, FailingProfileTest,
                         ::testing::Values(FailingCase{"busy", -100}, FailingCase{"absent", 0},
                                           FailingCase{"io-error", -10}));

}  // namespace
}  // namespace zqscan
