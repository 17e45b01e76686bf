/*
 * Drives CardSettings the way a dialog would: open on a stored value, pick a range and an
 * interrupt by list index, then call Accept. The fixture keeps its registry in a file in a
 * temporary folder, so tests can compare both the value read back through the registry and the raw
 * text on disk. Two parameter tables cover opening and choosing, and a registry held in memory
 * carries the loop over the whole range list. A value has to be stored before CardSettings is
 * constructed, because the opening selection comes from it.
 */
#include "utils/cardconf/card_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "testsupport/temp_folder.h"

namespace {

using cardconf::CardSettings;
using Outcome = CardSettings::Outcome;

// Passed to the constructor as the text of range entry 0. The list test passes "Auto" instead,
// which shows that the text is the caller's and not fixed in CardSettings.
constexpr const char* kAuto = "Autodetect";

class CardSettingsTest : public ::testing::Test {
 protected:
  // The key is created before the value is written into it. A failed ASSERT leaves only this
  // helper, not the calling test, and it needs a function that returns void.
  void Store(const std::string& value) {
    ASSERT_TRUE(m_registry.CreateKey(cardconf::kDeviceKey));
    ASSERT_TRUE(m_registry.WriteString(cardconf::kDeviceKey, cardconf::kValueName, value));
  }
  std::optional<std::string> Stored() { return m_registry.ReadString(cardconf::kDeviceKey, cardconf::kValueName); }
  // The raw text of the file, for checks on lines and comments that Stored() cannot see.
  std::string File() const { return m_folder.Read("registry.txt"); }

  static std::string IoText(const CardSettings& settings) { return settings.IoItems()[settings.IoSelection()]; }
  static std::string IrqText(const CardSettings& settings) { return CardSettings::IrqItems()[settings.IrqSelection()]; }
  // An interrupt missing from the list gives the list's size as index. SelectIrq ignores that, so
  // a mistyped table row would keep the old selection instead of crashing.
  static int IrqIndex(const std::string& irq) {
    const auto& items = CardSettings::IrqItems();
    return static_cast<int>(std::find(items.begin(), items.end(), irq) - items.begin());
  }
  static int IoIndex(const CardSettings& settings, const std::string& range) {
    const auto& items = settings.IoItems();
    return static_cast<int>(std::find(items.begin(), items.end(), range) - items.begin());
  }

  // Must stay declared before m_registry: members are initialised in this order, and the
  // registry's path is built from the folder.
  TempFolder m_folder;
  platform::RegistryFile m_registry{m_folder / "registry.txt"};
};

TEST_F(CardSettingsTest, ListsOfRangesAndInterrupts) {
  CardSettings settings(m_registry, "Auto");
  const auto& io = settings.IoItems();
  // One autodetect entry plus the ranges from 0200h to ffffh in steps of 20h: (0x10000 - 0x200) /
  // 0x20 = 2032.
  ASSERT_EQ(io.size(), 1u + 2032u);
  EXPECT_EQ(io[0], "Auto");
  EXPECT_EQ(io[1], "0200-021f");
  EXPECT_EQ(io[2], "0220-023f");
  // Index 0 is autodetect, so a range's index is one more than its step count: (0x1000 - 0x200) /
  // 0x20 = 112, and 1000h sits at 113. This is also where the leading zero ends.
  EXPECT_EQ(io[(0x1000 - 0x200) / 0x20 + 1], "1000-101f");
  EXPECT_EQ(io.back(), "ffe0-ffff");
  EXPECT_EQ(CardSettings::IrqItems(), (std::vector<std::string>{"4", "5", "7", "10", "11", "12", "15"}));
}

// What the dialog shows for a stored value, and what OK without a change leaves.
struct OpeningCase {
  const char* name;
  std::optional<std::string> stored;
  const char* io;
  const char* irq;
  // Unchanged when Accept has nothing to store; Saved when the stored text was not fully
  // understood and OK replaces or deletes it.
  Outcome okUnchanged;
  // None means that no value is left in the registry, which is how the default pair, autodetect
  // with IRQ 7, is kept.
  std::optional<std::string> after;
};

class Opening : public CardSettingsTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(Opening, ShowsTheValueAndOkWithoutChange) {
  const OpeningCase& c = GetParam();
  if (c.stored) Store(*c.stored);
  CardSettings settings(m_registry, kAuto);
  EXPECT_EQ(IoText(settings), c.io);
  EXPECT_EQ(IrqText(settings), c.irq);
  // No selection is made before this call, so the outcome depends on the stored text alone.
  EXPECT_EQ(settings.Accept(), c.okUnchanged);
  EXPECT_EQ(Stored(), c.after);
}

// The value is read into 30 bytes with its NUL.
const std::string kLongestRead = "/IRQ=10; /IO=0x340           ";
// 30 characters, one more than fit beside the NUL. The row with 29 characters is read, not
// recognised and deleted by OK, while this one counts as missing and survives.
const std::string kTooLong = kLongestRead + " ";

// Recognised lengths are 7 or 8 for an interrupt alone and 17 to 19 with a range: "/IRQ=5;
// /IO=0x300" has 17 characters. "NoEqualsSign" has 17 too, so it gets past the length check and
// must fail on its content. In "NoRangeStart" the interrupt is still good: 305h starts no range,
// so OK keeps "/IRQ=5;" and drops the rest. The row names become part of the test names, so they
// must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Values, Opening,
    ::testing::Values(
        OpeningCase{"Missing", std::nullopt, kAuto, "7", Outcome::Unchanged, std::nullopt},
        OpeningCase{"Irq10", "/IRQ=10;", kAuto, "10", Outcome::Unchanged, "/IRQ=10;"},
        OpeningCase{"Irq5Io300", "/IRQ=5; /IO=0x300", "0300-031f", "5", Outcome::Unchanged, "/IRQ=5; /IO=0x300"},
        OpeningCase{"Irq10Io340", "/IRQ=10; /IO=0x340", "0340-035f", "10", Outcome::Unchanged,
                    "/IRQ=10; /IO=0x340"},
        OpeningCase{"UpperCaseDigits", "/IRQ=12; /IO=0x3A0", "03a0-03bf", "12", Outcome::Unchanged,
                    "/IRQ=12; /IO=0x3A0"},
        // Ranges at 1000h and above: our four-digit form and the older "1x340".
        OpeningCase{"FourDigits", "/IRQ=5; /IO=0x1340", "1340-135f", "5", Outcome::Unchanged, "/IRQ=5; /IO=0x1340"},
        OpeningCase{"FourDigitsIrq15", "/IRQ=15; /IO=0xffe0", "ffe0-ffff", "15", Outcome::Unchanged,
                    "/IRQ=15; /IO=0xffe0"},
        OpeningCase{"OlderFourDigits", "/IRQ=5; /IO=1x340", "1340-135f", "5", Outcome::Unchanged, "/IRQ=5; /IO=1x340"},
        // Another length: shown as the default, and OK always stores.
        OpeningCase{"NoSemicolon", "/IRQ=5", kAuto, "7", Outcome::Saved, std::nullopt},
        OpeningCase{"Empty", "", kAuto, "7", Outcome::Saved, std::nullopt},
        // Recognised lengths holding what no list offers.
        OpeningCase{"IrqNotListed", "/IRQ=3;", kAuto, "7", Outcome::Saved, std::nullopt},
        OpeningCase{"NoRangeStart", "/IRQ=5; /IO=0x305", kAuto, "5", Outcome::Saved, "/IRQ=5;"},
        OpeningCase{"NoEqualsSign", "abcdefghijklmnopq", kAuto, "7", Outcome::Saved, std::nullopt},
        // Too long to read: as if missing, and left as it is.
        OpeningCase{"LongestRead", kLongestRead, kAuto, "7", Outcome::Saved, std::nullopt},
        OpeningCase{"TooLong", kTooLong, kAuto, "7", Outcome::Unchanged, kTooLong}),
    [](const auto& info) { return std::string(info.param.name); });

// Choices and the value they leave in the registry file.
struct ChoiceCase {
  const char* name;
  std::optional<std::string> stored;
  const char* io;  // nullptr: autodetect
  const char* irq;
  // None when the choice is the default pair, which deletes the value instead of writing
  // "/IRQ=7;".
  std::optional<std::string> after;
};

class Choosing : public CardSettingsTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(Choosing, StoresTheValueInTheRegistryFile) {
  const ChoiceCase& c = GetParam();
  if (c.stored) Store(*c.stored);
  CardSettings settings(m_registry, kAuto);
  settings.SelectIo(c.io ? IoIndex(settings, c.io) : 0);
  settings.SelectIrq(IrqIndex(c.irq));
  // Every row expects Saved, so a new row must choose something other than what it stores.
  EXPECT_EQ(settings.Accept(), Outcome::Saved);
  EXPECT_EQ(Stored(), c.after);
  if (c.after) {
    EXPECT_NE(File().find("\"DriverParameter\"=\"" + *c.after + "\"\n"), std::string::npos) << File();
  } else {
    EXPECT_EQ(File().find("DriverParameter"), std::string::npos) << File();
    // Deleting the value must leave its key in the file.
    EXPECT_NE(File().find("[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\sym53416\\Parameters\\Device]"),
              std::string::npos);
  }
}

// IRQ 7 is written out once a range goes with it; only together with autodetect does it mean no
// value. The leading zero of a range start is dropped on storing, so "0fe0-0fff" becomes "0xfe0".
INSTANTIATE_TEST_SUITE_P(
    Values, Choosing,
    ::testing::Values(ChoiceCase{"Irq10ToDefault", "/IRQ=10;", nullptr, "7", std::nullopt},
                      ChoiceCase{"RangeToDefault", "/IRQ=5; /IO=0x300", nullptr, "7", std::nullopt},
                      ChoiceCase{"MissingToIrq11", std::nullopt, nullptr, "11", "/IRQ=11;"},
                      ChoiceCase{"MissingToRange", std::nullopt, "0340-035f", "10", "/IRQ=10; /IO=0x340"},
                      ChoiceCase{"RangeWithIrq7", std::nullopt, "0200-021f", "7", "/IRQ=7; /IO=0x200"},
                      ChoiceCase{"OtherRange", "/IRQ=5; /IO=0x300", "0fe0-0fff", "5", "/IRQ=5; /IO=0xfe0"},
                      ChoiceCase{"FourDigitRange", "/IRQ=5;", "ffe0-ffff", "15", "/IRQ=15; /IO=0xffe0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The registry file is tested above; this round trip covers every item in memory.
class MemoryRegistry : public platform::Registry {
 public:
  bool CreateKey(std::string_view) override { return true; }
  // Key and name are ignored because there is just one value, which is why the round trip can read
  // it with empty names.
  std::optional<std::string> ReadString(std::string_view, std::string_view) override { return m_value; }
  bool WriteString(std::string_view, std::string_view, std::string_view value) override {
    m_value = std::string(value);
    return true;
  }
  bool DeleteValue(std::string_view, std::string_view) override {
    // Back to none rather than to empty text, since CardSettings treats a missing value and an
    // empty one differently.
    m_value.reset();
    return true;
  }

 private:
  std::optional<std::string> m_value;
};

// Each range is paired with one interrupt, not with all seven, which keeps the loop to one pass
// over the list. At io = 10 the range starts at 320h and the interrupt index is 11 % 7 = 4, so
// "/IRQ=11; /IO=0x320" is stored. A second CardSettings reads it back, so the check cannot pass on
// selections merely remembered by the first.
TEST(CardSettingsRoundTrip, EveryRangeAndInterruptReadsBackAsChosen) {
  MemoryRegistry registry;
  const int ranges = static_cast<int>(CardSettings(registry, kAuto).IoItems().size());
  const int irqs = static_cast<int>(CardSettings::IrqItems().size());
  for (int io = 0; io < ranges; ++io) {
    CardSettings chooser(registry, kAuto);
    chooser.SelectIo(io);
    chooser.SelectIrq((io + 1) % irqs);
    chooser.Accept();
    CardSettings reader(registry, kAuto);
    ASSERT_EQ(reader.IoSelection(), io) << registry.ReadString("", "").value_or("(none)");
    ASSERT_EQ(reader.IrqSelection(), (io + 1) % irqs) << registry.ReadString("", "").value_or("(none)");
  }
}

TEST(DriverParameter, EveryRangeStartIsStoredInARecognisedLengthAndReadBack) {
  // The last start is ffe0h; the next step gives 10000h and ends the loop, so the text never
  // exceeds four digits.
  for (unsigned start = 0x200; start < 0xffff; start += 0x20) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", start);
    for (const char* irq : {"5", "10"}) {
      std::string value = cardconf::DriverParameter(irq, text);
      ASSERT_GE(value.size(), 17u) << value;
      // The longest forms are "/IRQ=10; /IO=0x340" with 18 characters and "/IRQ=10; /IO=0x1340"
      // with 19. Anything longer would not be recognised when read back.
      ASSERT_LE(value.size(), start < 0x1000 ? 18u : 19u) << value;
    }
  }
  // An empty range start leaves out the /IO part. The default pair still gets a text here; leaving
  // the registry without a value is up to Accept.
  EXPECT_EQ(cardconf::DriverParameter("7", ""), "/IRQ=7;");
  EXPECT_EQ(cardconf::DriverParameter("10", "0340"), "/IRQ=10; /IO=0x340");
  EXPECT_EQ(cardconf::DriverParameter("10", "1340"), "/IRQ=10; /IO=0x1340");
}

TEST_F(CardSettingsTest, ARegistryThatRefusesTheChangeIsReported) {
  Store("/IRQ=10;");
  CardSettings settings(m_registry, kAuto);
  // Damaged only after opening, so the settings start from a good IRQ 10 and the failure falls on
  // Accept.
  m_folder.Write("registry.txt", "damaged line\n");
  settings.SelectIrq(IrqIndex("5"));
  EXPECT_EQ(settings.Accept(), Outcome::NotSaved);
  // IRQ 7 with autodetect takes the delete path, where IRQ 5 above took the write path.
  settings.SelectIrq(IrqIndex("7"));
  EXPECT_EQ(settings.Accept(), Outcome::NotSaved) << "the delete failed too";
  EXPECT_EQ(File(), "damaged line\n");
}

TEST_F(CardSettingsTest, OpeningCreatesTheDriversKey) {
  CardSettings settings(m_registry, kAuto);
  // Accept is never called: constructing the settings is enough to create the key.
  EXPECT_NE(File().find("[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\sym53416\\Parameters\\Device]\n"),
            std::string::npos);
}

// A registry file a person wrote: opening the dialog adds nothing (the keys
// above the driver's key exist through its path), and OK touches the value's
// line alone.
TEST_F(CardSettingsTest, AHandWrittenFileKeepsEverythingButTheValuesLine) {
  const std::string lines[] = {
      "; set up by hand for the scanner PC\n",
      "\n",
      "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\sym53416\\Parameters\\Device]\n",
      "; IRQ 10: 5 belongs to the sound card\n",
      "\"DriverParameter\"=\"/IRQ=10;\"\n",
      "\"Trace\"=\"off\"\n",
      "\n",
      "[HKEY_LOCAL_MACHINE\\Software\\ZQ]\n",
      "\"Installed\"=\"1\"\n",
  };
  // Rebuilds the whole file with only the value's line replaced, so comparing it with File() also
  // catches a lost comment, blank line or foreign key. An empty argument removes the line with its
  // newline.
  auto fileWith = [&lines](const std::string& valueLine) {
    std::string text;
    for (const std::string& line : lines) text += line.starts_with("\"DriverParameter\"") ? valueLine : line;
    return text;
  };
  m_folder.Write("registry.txt", fileWith(lines[4]));

  CardSettings settings(m_registry, kAuto);
  EXPECT_EQ(File(), fileWith(lines[4])) << "opening changed the file";
  // Only the range is chosen, so the IRQ 10 read from the file has to reappear in the stored
  // value.
  settings.SelectIo(IoIndex(settings, "0340-035f"));
  ASSERT_EQ(settings.Accept(), Outcome::Saved);
  EXPECT_EQ(File(), fileWith("\"DriverParameter\"=\"/IRQ=10; /IO=0x340\"\n"));

  CardSettings again(m_registry, kAuto);
  again.SelectIo(0);
  again.SelectIrq(IrqIndex("7"));
  ASSERT_EQ(again.Accept(), Outcome::Saved);
  EXPECT_EQ(File(), fileWith("")) << "the default deletes the value's line alone";
}

TEST_F(CardSettingsTest, SelectionsOutsideTheListsAreIgnored) {
  CardSettings settings(m_registry, kAuto);
  settings.SelectIo(-1);
  settings.SelectIo(static_cast<int>(settings.IoItems().size()));
  // Here 7 is an index, one past the last of the seven interrupts. The "7" expected below is the
  // text of the default interrupt, at index 2.
  settings.SelectIrq(7);
  EXPECT_EQ(settings.IoSelection(), 0);
  EXPECT_EQ(IrqText(settings), "7");
}

}  // namespace
