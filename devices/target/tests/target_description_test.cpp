#include "devices/target/target_description.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devices/target/target_layout.h"

namespace target {
namespace {

struct Entry {
  std::string name;
  double x = 0, y = 0, width = 0, height = 0;
};

// Reads a target description as the test handler does: at most 79
// characters a line, "[" starts an entry, the text before "=" must be
// "area", four numbers as atof reads them.
std::vector<Entry> ReadBack(std::istream& in, std::string& problem) {
  std::vector<Entry> entries;
  std::string line;
  bool pending = false;
  while (std::getline(in, line)) {
    if (line.size() > 79) problem = "line longer than one read: " + line;
    if (!line.empty() && line[0] == '[') {
      if (pending) problem = "entry without area before " + line;
      entries.push_back({line.substr(1, line.find(']') - 1)});
      pending = true;
      continue;
    }
    std::size_t equals = line.find('=');
    if (equals == std::string::npos || line.substr(0, equals) != "area") continue;
    if (!pending) problem = "area without its entry: " + line;
    std::istringstream numbers(line.substr(equals + 1));
    std::string word[4];
    numbers >> word[0] >> word[1] >> word[2] >> word[3];
    Entry& e = entries.back();
    e.x = std::atof(word[0].c_str());
    e.y = std::atof(word[1].c_str());
    e.width = std::atof(word[2].c_str());
    e.height = std::atof(word[3].c_str());
    pending = false;
  }
  if (pending) problem = "last entry without area";
  return entries;
}

void ExpectLayout(const std::vector<Entry>& entries) {
  std::span<const LayoutElement> layout = Layout();
  ASSERT_EQ(entries.size(), layout.size());
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const LayoutElement& e = layout[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(entries[i].name, e.name);
    // Read as floats by the program: a ten-thousandth of an inch is plenty.
    EXPECT_NEAR(entries[i].x, e.area.left, 1e-4);
    EXPECT_NEAR(entries[i].y, e.area.top, 1e-4);
    EXPECT_NEAR(entries[i].width, e.area.width, 1e-4);
    EXPECT_NEAR(entries[i].height, e.area.height, 1e-4);
    // The handler refuses numbers outside the bed.
    EXPECT_TRUE(entries[i].x >= 0 && entries[i].x <= 8.5 && entries[i].width >= 0 && entries[i].width <= 8.5);
    EXPECT_TRUE(entries[i].y >= 0 && entries[i].y <= 14 && entries[i].height >= 0 && entries[i].height <= 14);
  }
}

TEST(TargetDescriptionTest, ShippedFileReadsBackAsTheLayout) {
  std::ifstream in(SHIPPED_TARGET_DESCRIPTION);
  ASSERT_TRUE(in) << SHIPPED_TARGET_DESCRIPTION;
  std::string problem;
  std::vector<Entry> entries = ReadBack(in, problem);
  EXPECT_EQ(problem, "");
  ExpectLayout(entries);
}

TEST(TargetDescriptionTest, NamesAreUniqueAndElementsStayOnTheSheet) {
  const Rect& sheet = Sheet().area;
  std::span<const LayoutElement> layout = Layout();
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const Rect& a = layout[i].area;
    SCOPED_TRACE(layout[i].name);
    EXPECT_GE(a.left, sheet.left);
    EXPECT_GE(a.top, sheet.top);
    EXPECT_LE(a.Right(), sheet.Right());
    EXPECT_LE(a.Bottom(), sheet.Bottom());
    for (std::size_t j = i + 1; j < layout.size(); ++j) {
      const Rect& b = layout[j].area;
      EXPECT_STRNE(layout[i].name, layout[j].name);
      // The drawing adds inks to the paper; overlapping elements would add twice.
      if (i > 0) {
        bool apart = a.Right() <= b.left + 1e-9 || b.Right() <= a.left + 1e-9 || a.Bottom() <= b.top + 1e-9 ||
                     b.Bottom() <= a.top + 1e-9;
        EXPECT_TRUE(apart) << layout[j].name;
      }
    }
  }
  // Face down in the top-right corner of the bed.
  EXPECT_DOUBLE_EQ(sheet.Right(), 8.5);
  EXPECT_DOUBLE_EQ(sheet.top, 0.0);
}

// The folder's README lists the same table; it must not drift either.
TEST(TargetDescriptionTest, ReadmeListsTheLayout) {
  std::ifstream in(TARGET_README);
  ASSERT_TRUE(in) << TARGET_README;
  std::vector<Entry> entries;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::string bar, name;
    Entry e;
    char sep[4];
    if (!(cells >> bar >> name) || bar != "|" || name == "name") continue;
    if (!(cells >> sep[0] >> e.x >> sep[1] >> e.y >> sep[2] >> e.width >> sep[3] >> e.height)) continue;
    e.name = name;
    entries.push_back(e);
  }
  ExpectLayout(entries);
}

}  // namespace
}  // namespace target
