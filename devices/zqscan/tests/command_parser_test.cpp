/*
 * Checks that CommandParser turns a byte stream into the right commands, however the stream is cut
 * into writes. Each table case runs twice, once fed whole and once for every possible cut in two,
 * and both runs must give the same list. Reduce strips the parser's commands down to the compared
 * fields. A last test feeds one command byte by byte, since a parser has to keep its partial state
 * over more than two writes.
 */
#include "devices/zqscan/command_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zqscan {
namespace {

using Kind = Command::Kind;

// A command reduced to what the cases compare.
struct Expected {
  // The kind has no default and the other fields do, so a case such as {Kind::Malformed} also
  // demands that the parser leaves group, letter, value and data empty.
  Kind kind;
  char group = 0;
  char letter = 0;
  int32_t value = 0;
  std::string data = {};
  bool operator==(const Expected&) const = default;
};

std::vector<Expected> Reduce(const std::vector<Command>& commands) {
  std::vector<Expected> out;
  for (const Command& c : commands) {
    out.push_back({c.kind, c.group, c.letter, c.value, std::string(c.data.begin(), c.data.end())});
  }
  return out;
}

std::vector<Expected> FeedWhole(const std::string& bytes) {
  CommandParser parser;
  return Reduce(parser.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// One parser takes both parts, since the state kept between the two calls is what is under test.
std::vector<Expected> FeedSplitAt(const std::string& bytes, std::size_t cut) {
  CommandParser parser;
  auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  std::vector<Command> all = parser.Feed(data, cut);
  std::vector<Command> rest = parser.Feed(data + cut, bytes.size() - cut);
  all.insert(all.end(), rest.begin(), rest.end());
  return Reduce(all);
}

struct ParseCase {
  const char* name;
  std::string bytes;
  std::vector<Expected> commands;
};

// GoogleTest finds this overload by its name and prints the case's name in failures instead of the
// raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, GivesTheCommands) { EXPECT_EQ(FeedWhole(GetParam().bytes), GetParam().commands); }

TEST_P(ParseTest, GivesTheSameCommandsWhenSplitAnywhere) {
  const ParseCase& c = GetParam();
  // Both ends are included, so the parser also gets an empty write before and after the whole
  // text.
  for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
    EXPECT_EQ(FeedSplitAt(c.bytes, cut), c.commands) << "cut at " << cut;
  }
}

// The literals break off after \x1b where an E follows, because E is a hex digit and would be read
// as part of the escape. The download case gives its length of 10 explicitly, as its data holds a
// zero byte that would otherwise end the string: five bytes of header, then five of data that look
// like commands but must come through untouched.
const ParseCase kParseCases[] = {
    {"reset", "\x1b" "E", {{Kind::Reset}}},
    {"set", "\x1b*a300R", {{Kind::Set, 'a', 'R', 300}}},
    {"negative set", "\x1b*a-5L", {{Kind::Set, 'a', 'L', -5}}},
    {"set without value", "\x1b*oE", {{Kind::Set, 'o', 'E', 0}}},
    {"set in the inquiry group", "\x1b*s7U", {{Kind::Set, 's', 'U', 7}}},
    {"inquiry of each kind",
     "\x1b*s10323R\x1b*s10323L\x1b*s10323H\x1b*s1025E",
     {{Kind::Inquiry, 's', 'R', 10323},
      {Kind::Inquiry, 's', 'L', 10323},
      {Kind::Inquiry, 's', 'H', 10323},
      {Kind::Inquiry, 's', 'E', 1025}}},
    {"inquiry without number", "\x1b*sR", {{Kind::Malformed}}},
    {"inquiry of a negative number", "\x1b*s-5R", {{Kind::Malformed}}},
    {"huge value saturates", "\x1b*a99999999999R", {{Kind::Set, 'a', 'R', 1000000}}},
    {"stray bytes give one error per run", "abc\x1b" "E" "de", {{Kind::Malformed}, {Kind::Reset}, {Kind::Malformed}}},
    {"broken command skips to the next escape", "\x1b*a3#0R\x1b*a2S",
     {{Kind::Malformed}, {Kind::Set, 'a', 'S', 2}}},
    {"escape inside a command starts a new one", "\x1b*a1\x1b*a2R",
     {{Kind::Malformed}, {Kind::Set, 'a', 'R', 2}}},
    {"unknown escape", "\x1bZ\x1b" "E", {{Kind::Malformed}, {Kind::Reset}}},
    {"group must be lower case", "\x1b*A1R", {{Kind::Malformed}}},
    {"second sign", "\x1b*a--1R", {{Kind::Malformed}}},
    {"download carries any bytes", std::string("\x1b*a5W\x1b" "E\0*s", 10) + "\x1b" "E",
     {{Kind::Download, 'a', 'W', 5, std::string("\x1b" "E\0*s", 5)}, {Kind::Reset}}},
    {"empty download", "\x1b*a0W\x1b" "E", {{Kind::Download, 'a', 'W', 0}, {Kind::Reset}}},
    {"negative download length is a plain set", "\x1b*a-3W", {{Kind::Set, 'a', 'W', -3}}},
};

INSTANTIATE_TEST_SUITE_P(Bytes, ParseTest, ::testing::ValuesIn(kParseCases));

TEST(CommandParserTest, KeepsAPartialCommandAcrossManyWrites) {
  CommandParser parser;
  std::string bytes = "\x1b*a1200S";
  // The loop stops one byte short: no prefix may yield a command, not even "a120", which could
  // already pass for a whole value.
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    EXPECT_TRUE(parser.Feed(reinterpret_cast<const uint8_t*>(&bytes[i]), 1).empty());
  }
  // Only the final letter completes the command, with all four digits gathered from separate
  // writes.
  EXPECT_EQ(Reduce(parser.Feed(reinterpret_cast<const uint8_t*>(&bytes.back()), 1)),
            (std::vector<Expected>{{Kind::Set, 'a', 'S', 1200}}));
}

}  // namespace
}  // namespace zqscan
