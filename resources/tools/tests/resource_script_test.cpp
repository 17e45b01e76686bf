// The Windows library's resource script, compiled by windres and read back
// with the program's readers, against the tables and drawings it was written
// from.
#include "resources/tools/resource_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "resources/dialogs.h"
#include "resources/resource_formats.h"
#include "resources/string_table.h"
#include "resources/tests/same_layout.h"
#include "resources/tools/drawings.h"

namespace {

namespace fs = std::filesystem;

// The numbers Windows gives these resource types. A script's ICON becomes two kinds of resource: a
// group under the script's id, and the image itself under a number that the group names.
constexpr uint16_t kBitmap = 2, kIcon = 3, kDialog = 5, kStrings = 6, kIconGroup = 14;

using Resources = std::map<std::pair<uint16_t, uint16_t>, std::vector<uint8_t>>;

// Little-endian; the caller makes sure that four bytes are there. The top byte is made unsigned
// before the shift, since 0x80 or more would not fit a signed int.
uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}

// The resources of a .res file by type and id (both numbers in ours).
Resources ReadResFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Resources resources;
  // An entry whose type and name are both ordinals has a header of 32 bytes, so a shorter rest
  // holds no further entry.
  for (size_t at = 0; at + 32 <= bytes.size();) {
    const uint32_t dataSize = Read32(bytes, at);
    const uint32_t headerSize = Read32(bytes, at + 4);
    // TYPE and NAME as ordinals: 0xffff and the number each.
    const bool ordinals = Read32(bytes, at + 8) % 0x10000 == 0xffff && Read32(bytes, at + 12) % 0x10000 == 0xffff;
    // Skips the empty entry that opens a 32-bit .res file, and entries with a type or name spelled
    // out as text.
    if (ordinals && dataSize > 0) {
      // The bytes ff ff 06 00 read as 0x0006ffff, so the number, here 6, is in the upper half.
      const auto type = static_cast<uint16_t>(Read32(bytes, at + 8) >> 16);
      const auto id = static_cast<uint16_t>(Read32(bytes, at + 12) >> 16);
      const auto data = bytes.begin() + static_cast<std::ptrdiff_t>(at + headerSize);
      resources[{type, id}] = std::vector<uint8_t>(data, data + dataSize);
    }
    // Entries start at multiples of four: a header of 32 and 5 bytes of data take up 40.
    at += (headerSize + dataSize + 3) / 4 * 4;
  }
  return resources;
}

// String `id` of the compiled table as UTF-16, nothing when absent.
std::optional<std::u16string> TableString(const Resources& resources, int id) {
  // Strings are stored in blocks of 16, numbered from 1: string 106 is in block 106 / 16 + 1 = 7,
  // at place 106 % 16 = 10.
  const auto block = resources.find({kStrings, static_cast<uint16_t>(id / 16 + 1)});
  if (block == resources.end()) return std::nullopt;
  const std::vector<uint8_t>& bytes = block->second;
  size_t at = 0;
  // A block has no index, so the strings before the wanted one are stepped over: two bytes of
  // length in UTF-16 units, then two bytes for each unit.
  for (int i = 0; i < id % 16; ++i) at += 2 + 2 * size_t(bytes[at] | bytes[at + 1] << 8);
  const size_t length = bytes[at] | bytes[at + 1] << 8;
  // An unused place in a block has length 0, so an empty string cannot be told from an absent one.
  if (length == 0) return std::nullopt;
  std::u16string text;
  for (size_t i = 0; i < length; ++i) text += char16_t(bytes[at + 2 + 2 * i] | bytes[at + 3 + 2 * i] << 8);
  return text;
}

// A temporary folder with a random number in its name, removed with all its contents when the
// object goes.
class Folder {
 public:
  Folder() : m_path(fs::temp_directory_path() / ("resource_script_test_" + std::to_string(std::random_device{}()))) {
    fs::create_directories(m_path);
  }
  ~Folder() { fs::remove_all(m_path); }
  const fs::path& Path() const { return m_path; }

 private:
  fs::path m_path;
};

// windres compiles `script` in `folder`; false when it fails.
bool Compile(const Folder& folder, const std::string& script) {
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before windres reads it.
  std::ofstream(folder.Path() / "test.rc", std::ios::binary) << script;
  const std::string command = std::string(WINDRES) + " -O res " + (folder.Path() / "test.rc").string() + " " +
                              (folder.Path() / "test.res").string();
  return std::system(command.c_str()) == 0;
}

// The library's own script and files, as the build makes them.
class ScanvetResScript : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Run once for the suite, as the tests only read the result. The && keeps windres from running
    // when the tool has failed, and a failed command leaves s_resources null.
    s_folder = new Folder;
    const std::string command = std::string(RESOURCE_SCRIPT_TOOL) + " " + s_folder->Path().string() + " && " +
                                WINDRES + " -O res " + (s_folder->Path() / "ScanvetRes.rc").string() + " " +
                                (s_folder->Path() / "ScanvetRes.res").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    s_resources = new Resources(ReadResFile(s_folder->Path() / "ScanvetRes.res"));
  }
  static void TearDownTestSuite() {
    delete s_resources;
    delete s_folder;
  }

  static Folder* s_folder;
  static Resources* s_resources;
};

Folder* ScanvetResScript::s_folder = nullptr;
Resources* ScanvetResScript::s_resources = nullptr;

TEST_F(ScanvetResScript, HoldsEveryStringOfTheTable) {
  for (const auto& [id, text] : scanvet_res::Strings()) {
    const std::string utf8 = text;  // the table is ASCII
    EXPECT_EQ(TableString(*s_resources, id), std::u16string(utf8.begin(), utf8.end())) << id;
  }
  // An id missing from the table must give nothing, whether its whole block is absent or just its
  // place is empty.
  EXPECT_EQ(TableString(*s_resources, 106), std::nullopt);
}

TEST_F(ScanvetResScript, HoldsEachDialogItemByItem) {
  for (const auto& [id, layout] : scanvet_res::Dialogs()) {
    SCOPED_TRACE("dialog " + std::to_string(id));
    const auto bytes = s_resources->find({kDialog, static_cast<uint16_t>(id)});
    ASSERT_NE(bytes, s_resources->end());
    std::string error;
    const auto copy = ReadDialogTemplate(bytes->second, error);
    ASSERT_NE(copy, nullptr) << error;
    ExpectSameLayout(copy->layout, layout);
  }
}

TEST_F(ScanvetResScript, KeepsEveryPixelOfThePicturesAndTheIconFiles) {
  for (const res_tools::Drawing& drawing : res_tools::Drawings()) {
    SCOPED_TRACE("image " + std::to_string(drawing.id));
    const res_tools::Canvas canvas = drawing.draw();
    const auto id = static_cast<uint16_t>(drawing.id);
    if (drawing.icon) {
      // The image is found in two steps, by way of the group, because windres numbers the images
      // itself. Its bytes must equal a fresh canvas.Png(), which needs IcoFile to embed the PNG
      // unchanged and the drawing to come out the same each time.
      const auto group = s_resources->find({kIconGroup, id});
      ASSERT_NE(group, s_resources->end());
      const auto imageId = IconGroupImageId(group->second);
      ASSERT_TRUE(imageId);
      const auto image = s_resources->find({kIcon, static_cast<uint16_t>(*imageId)});
      ASSERT_NE(image, s_resources->end());
      EXPECT_EQ(image->second, canvas.Png());
    } else {
      const auto bitmap = s_resources->find({kBitmap, id});
      ASSERT_NE(bitmap, s_resources->end());
      std::string error;
      // A bitmap resource is the BMP file without its 14-byte file header, so the reader starts at
      // the V5 header.
      const auto pixels = ReadDib(bitmap->second, error);
      ASSERT_TRUE(pixels) << error;
      EXPECT_EQ(pixels->width, canvas.Width());
      EXPECT_EQ(pixels->height, canvas.Height());
      // Compared inside EXPECT_TRUE, so a mismatch does not print the pixel bytes.
      EXPECT_TRUE(pixels->rgba == canvas.Bytes());
    }
  }
}

// Texts beyond ASCII, quotes and backslashes come out as written.
TEST(ResourceScript, TextsKeepEveryCharacter) {
  // The literal is split before the e, which would otherwise be read as a further digit of the hex
  // escape \x9f.
  const scanvet_res::StringEntry strings[] = {{1, "Gr\xc3\xb6\xc3\x9f" "e \xe2\x9c\x93"},
                                              {2, "say \"hi\" to C:\\scan\\ \n\ttwice"}};
  // The flags are 0, so this item also covers NOT WS_VISIBLE: the copy must come back without the
  // visible flag.
  const ScanvetResDialogItem items[] = {{7, SCANVET_RES_STATIC_TEXT, "\xc3\xa9t\xc3\xa9 \"x\"", 0, 1, 2, 3, 4, 0}};
  const scanvet_res::DialogEntry dialogs[] = {{9, {"Fen\xc3\xaatre", "Tahoma", 9, 100, 50, 1, items}}};
  Folder folder;
  ASSERT_TRUE(Compile(folder, res_tools::ResourceScript(strings, dialogs, {})));
  const Resources resources = ReadResFile(folder.Path() / "test.res");
  EXPECT_EQ(TableString(resources, 1), u"Gr\u00f6\u00dfe \u2713");
  EXPECT_EQ(TableString(resources, 2), u"say \"hi\" to C:\\scan\\ \n\ttwice");
  std::string error;
  const auto copy = ReadDialogTemplate(resources.at({kDialog, 9}), error);
  ASSERT_NE(copy, nullptr) << error;
  EXPECT_STREQ(copy->layout.title, "Fen\xc3\xaatre");
  EXPECT_STREQ(copy->layout.items[0].text, "\xc3\xa9t\xc3\xa9 \"x\"");
  EXPECT_EQ(copy->layout.items[0].flags, 0) << "hidden";
}

TEST(ResourceScript, RefusesItemsAScriptCannotHold) {
  // Each item breaks one rule of Control: a list box with a text, an animation with a resource, a
  // button with a resource, an icon with both a text and a resource, and the unknown kind 99.
  const ScanvetResDialogItem items[] = {
      {1, SCANVET_RES_LIST_BOX, "text", 0, 0, 0, 9, 9, 0},
      {2, SCANVET_RES_ANIMATION, "", 5, 0, 0, 9, 9, 0},
      {3, SCANVET_RES_PUSH_BUTTON, "OK", 5, 0, 0, 9, 9, 0},
      {5, SCANVET_RES_ICON, "text", 128, 0, 0, 9, 9, 0},
      {4, 99, "", 0, 0, 0, 9, 9, 0},
  };
  for (const ScanvetResDialogItem& item : items) {
    // One dialog for each item, so that an earlier item's exception cannot hide a later one that
    // is accepted.
    const scanvet_res::DialogEntry dialogs[] = {{9, {"t", "f", 8, 10, 10, 1, &item}}};
    EXPECT_THROW(res_tools::ResourceScript({}, dialogs, {}), std::runtime_error) << item.id;
  }
}

TEST(IcoFile, RefusesSidesAnIconCannotHave) {
  const uint8_t png[] = {1, 2, 3};
  const std::vector<uint8_t> ico = res_tools::IcoFile(256, 256, png);
  ASSERT_EQ(ico.size(), 22u + 3u);
  // Byte 6 is the first of the entry after the 6-byte header, the width.
  EXPECT_EQ(ico[6], 0) << "256 is written as 0";
  EXPECT_THROW(res_tools::IcoFile(257, 16, png), std::runtime_error);
  EXPECT_THROW(res_tools::IcoFile(16, 0, png), std::runtime_error);
}

}  // namespace
