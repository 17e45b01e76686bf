/*
 * Checks the label reader on images made by xorriso and on hand-made byte strings, which give
 * exact control over the sequence of descriptors. The hand-made discs with descriptors place them
 * directly after the system area, one sector of 2048 bytes each. A disc without a usable
 * descriptor has to give nullopt, which is distinct from the empty string of a blank label.
 */
#include "utils/cdprompt/iso9660_label.h"

#include <gtest/gtest.h>

#include "utils/cdprompt/tests/disc_images.h"

namespace {

class IsoLabelTest : public ::testing::TestWithParam<const char*> {};

TEST_P(IsoLabelTest, ReadsTheLabelOfARealImage) {
  TempFolder folder;
  const std::string image = MakeDiscImage(folder, "disc.iso", GetParam());
  ASSERT_FALSE(image.empty()) << "xorriso could not make the image";
  EXPECT_EQ(cdprompt::ReadIso9660Label(image), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Labels, IsoLabelTest, ::testing::Values("ZQ Scanning", "ZQ Scanner 2", "zq scanning"));

// A descriptor sector: type, "CD001", version 1, then the rest as given.
std::string Descriptor(unsigned char type, const std::string& label = "") {
  std::string sector(2048, '\0');
  sector[0] = static_cast<char>(type);
  // Six bytes are replaced: the five characters at offsets 1 to 5 and the version at offset 6.
  sector.replace(1, 6, "CD001\x01");
  // The label field is 32 bytes from offset 40. Filling it with spaces first leaves the padding
  // behind a shorter label, and both replacements keep the sector at 2048 bytes.
  sector.replace(40, 32, std::string(32, ' '));
  sector.replace(40, label.size(), label);
  return sector;
}

// Sectors 0 to 15, so the first descriptor starts at byte 32768.
const std::string kSystemArea(16 * 2048, '\0');

TEST(IsoLabelFileTest, PrimaryDescriptorAfterABootRecord) {
  TempFolder folder;
  const std::string image = folder.Write("boot.iso", kSystemArea + Descriptor(0) + Descriptor(1, "ZQ Scanning") +
                                                         Descriptor(255));
  EXPECT_EQ(cdprompt::ReadIso9660Label(image), "ZQ Scanning");
}

TEST(IsoLabelFileTest, LabelOfSpacesIsEmpty) {
  TempFolder folder;
  const std::string image = folder.Write("blank.iso", kSystemArea + Descriptor(1) + Descriptor(255));
  EXPECT_EQ(cdprompt::ReadIso9660Label(image), "");
}

struct BadDisc {
  const char* name;
  std::string bytes;
};

class IsoBadDiscTest : public ::testing::TestWithParam<BadDisc> {};

TEST_P(IsoBadDiscTest, GivesNoLabel) {
  TempFolder folder;
  const std::string path = folder.Write(GetParam().name, GetParam().bytes);
  EXPECT_EQ(cdprompt::ReadIso9660Label(path), std::nullopt);
}

std::string Repeated(const std::string& sector, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += sector;
  return bytes;
}

// The cut descriptor still holds its whole label field, bytes 40 to 71 of 100, and must be refused
// all the same. The zeros reach 24 sectors past the system area, so that file fails on content and
// not on length.
INSTANTIATE_TEST_SUITE_P(
    Files, IsoBadDiscTest,
    ::testing::Values(BadDisc{"empty", ""}, BadDisc{"zeros", std::string(40 * 2048, '\0')},
                      BadDisc{"cut_in_the_descriptor", kSystemArea + Descriptor(1, "ZQ Scanning").substr(0, 100)},
                      BadDisc{"terminator_only", kSystemArea + Descriptor(255)},
                      BadDisc{"no_terminator", kSystemArea + Repeated(Descriptor(2), 200)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IsoLabelFileTest, MissingFileGivesNoLabel) {
  TempFolder folder;
  EXPECT_EQ(cdprompt::ReadIso9660Label(folder / "none"), std::nullopt);
}

}  // namespace
