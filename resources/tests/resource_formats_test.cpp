/*
 * Builds dialog templates, bitmaps and icon groups byte by byte and checks what the readers make
 * of them. Bytes appends little-endian fields, and DialogTemplate, Dib and IconGroup use it to lay
 * out whole resources from short descriptions. Tables of cases then vary one aspect at a time.
 * Much of the damaged input is good input that was cut or overwritten, so the builders must keep
 * producing valid resources, or a refusal would no longer show that the intended damage was
 * noticed.
 */
#include "resources/resource_formats.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// Styles and classes as Windows defines them.
constexpr uint32_t kChild = 0x40000000, kVisible = 0x10000000, kTabStop = 0x00010000;
constexpr uint32_t kSetFont = 0x40, kPopup = 0x80000000, kCaption = 0x00c00000;
constexpr uint16_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83;

// Little-endian bytes written field by field.
struct Bytes {
  std::vector<uint8_t> data;

  // Keeps the low 16 bits, so uint16_t(-3) is written as fd ff.
  Bytes& U16(unsigned value) {
    data.push_back(static_cast<uint8_t>(value));
    data.push_back(static_cast<uint8_t>(value >> 8));
    return *this;
  }
  Bytes& U32(uint32_t value) { return U16(value & 0xffff).U16(value >> 16); }
  // Writes UTF-16 units and a zero unit; an empty text is just the two zero bytes, which the
  // template fields read as "none".
  Bytes& Text(const std::u16string& text) {
    for (char16_t unit : text) U16(unit);
    return U16(0);
  }
  // The unit 0xffff announces a number where a text could stand: 128 becomes ff ff 80 00.
  Bytes& Ordinal(uint16_t number) { return U16(0xffff).U16(number); }
  // Counts from the start of data, so the resource must begin at the first byte of this object.
  Bytes& Align4() {
    while (data.size() % 4 != 0) data.push_back(0);
    return *this;
  }
};

// A string or an ordinal, as the template's class and title fields hold.
struct NameOrNumber {
  std::u16string name;
  uint16_t number = 0;  // used when not 0
};

// One control as the cases describe it. The creation bytes are extra data stored after the title,
// and most cases leave them empty.
struct TemplateItem {
  NameOrNumber windowClass;
  uint32_t style;
  NameOrNumber title;
  uint32_t id = 1000;
  std::vector<uint8_t> creation = {};
};

// Number 0 means "use the name", so an ordinal of 0 cannot be written this way.
void Put(Bytes& bytes, const NameOrNumber& field) {
  if (field.number != 0) {
    bytes.Ordinal(field.number);
  } else {
    bytes.Text(field.name);
  }
}

// A DLGTEMPLATEEX as windres writes it.
std::vector<uint8_t> DialogTemplate(const std::vector<TemplateItem>& items,
                                    uint32_t style = kPopup | kCaption | kSetFont) {
  Bytes bytes;
  // The leading 1 and 0xffff mark the extended form. Help id and extended style stay 0, then come
  // the style and the item count.
  bytes.U16(1).U16(0xffff).U32(0).U32(0).U32(style).U16(static_cast<unsigned>(items.size()));
  bytes.U16(0).U16(0).U16(226).U16(170);
  // The two zero units say that the dialog has no menu and uses the default window class.
  bytes.U16(0).U16(0).Text(u"ZQ Scanner Diagnostics");
  // The font's point size, weight, italic and charset bytes and face name are present only when
  // the style has the font bit, so a reader must test that bit before it looks for items.
  if (style & kSetFont) bytes.U16(8).U16(400).U16(0x0100).Text(u"MS Sans Serif");
  for (const TemplateItem& item : items) {
    // Each item starts on a multiple of 4, whatever length the texts before it had. The negative y
    // checks that coordinates are read as signed.
    bytes.Align4().U32(0).U32(0).U32(item.style).U16(20).U16(uint16_t(-3)).U16(50).U16(14).U32(item.id);
    Put(bytes, item.windowClass);
    Put(bytes, item.title);
    // The size counts the creation bytes alone, not this field.
    bytes.U16(static_cast<unsigned>(item.creation.size()));
    bytes.data.insert(bytes.data.end(), item.creation.begin(), item.creation.end());
  }
  return bytes.data;
}

TEST(DialogTemplate, ReadsTheDialogAndEachItemPastPaddingAndCreationData) {
  // The header with its title and font ends at byte 110, so the first item starts at 112. That
  // item ends at 162 and the second starts at 164, so both gaps must be skipped for the later
  // fields to come out right.
  const auto bytes = DialogTemplate({
      {{u"", kButton}, kChild | kVisible | kTabStop | 1, {u"&Continue"}, 1148},
      {{u"", kStatic}, kChild | kVisible | 3, {u"", 128}, 1171, {0xab, 0xcd}},  // an icon, odd text before
      {{u"", kListBox}, kChild | 0x1, {u""}, 1147},
  });
  std::string error;
  const auto copy = ReadDialogTemplate(bytes, error);
  ASSERT_NE(copy, nullptr) << error;
  const ScanvetResDialogTemplate& layout = copy->layout;
  EXPECT_STREQ(layout.title, "ZQ Scanner Diagnostics");
  EXPECT_STREQ(layout.font_name, "MS Sans Serif");
  EXPECT_EQ(layout.font_points, 8);
  EXPECT_EQ(layout.width, 226);
  EXPECT_EQ(layout.height, 170);
  ASSERT_EQ(layout.item_count, 3);
  const ScanvetResDialogItem& button = layout.items[0];
  EXPECT_EQ(button.id, 1148);
  EXPECT_EQ(button.kind, SCANVET_RES_DEFAULT_PUSH_BUTTON);
  EXPECT_STREQ(button.text, "&Continue");
  EXPECT_EQ(button.resource, 0);
  EXPECT_EQ(button.flags, SCANVET_RES_VISIBLE);
  EXPECT_EQ(button.x, 20);
  EXPECT_EQ(button.y, -3);
  EXPECT_EQ(button.width, 50);
  EXPECT_EQ(button.height, 14);
  EXPECT_EQ(layout.items[1].id, 1171);
  EXPECT_EQ(layout.items[1].kind, SCANVET_RES_ICON);
  EXPECT_EQ(layout.items[1].resource, 128);
  EXPECT_STREQ(layout.items[1].text, "");
  EXPECT_EQ(layout.items[2].id, 1147);
  EXPECT_EQ(layout.items[2].kind, SCANVET_RES_LIST_BOX);
  EXPECT_EQ(layout.items[2].flags, 0) << "hidden";
}

TEST(DialogTemplate, WithoutFontLeavesTheFontEmpty) {
  std::string error;
  // The template bytes are a temporary that is gone after this statement, so the texts checked
  // below must not point into them.
  const auto copy = ReadDialogTemplate(DialogTemplate({}, kPopup), error);
  ASSERT_NE(copy, nullptr) << error;
  EXPECT_STREQ(copy->layout.font_name, "");
  EXPECT_EQ(copy->layout.font_points, 0);
  EXPECT_EQ(copy->layout.item_count, 0);
}

// One control and what it should be read as. The name becomes part of the test's name, so it must
// be unique in the table and made of letters, digits or underscores.
struct ItemCase {
  const char* name;
  TemplateItem item;
  int32_t kind;
  int32_t flags;
  const char* text;
  int32_t resource;
};

class DialogItem : public testing::TestWithParam<ItemCase> {};

TEST_P(DialogItem, TakesItsKindFlagsAndTextFromClassStyleAndTitle) {
  const ItemCase& c = GetParam();
  std::string error;
  const auto copy = ReadDialogTemplate(DialogTemplate({c.item}), error);
  ASSERT_NE(copy, nullptr) << error;
  ASSERT_EQ(copy->layout.item_count, 1);
  const ScanvetResDialogItem& item = copy->layout.items[0];
  EXPECT_EQ(item.kind, c.kind);
  EXPECT_EQ(item.flags, c.flags);
  EXPECT_STREQ(item.text, c.text);
  EXPECT_EQ(item.resource, c.resource);
}

// The low style bits depend on the class: 3 makes a static control an icon but an animation
// centred and transparent, and 1 centres a static text but makes a button the default one. Class
// names match in any letter case. Texts turn from UTF-16 into UTF-8, with a lone surrogate
// replaced by U+FFFD (ef bf bd). The expected literals are split before "e" and "a" because those
// letters would otherwise be read as more digits of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogItem,
    testing::Values(
        ItemCase{"LeftText", {{u"", kStatic}, kChild | kVisible, {u"Scanning..."}}, SCANVET_RES_STATIC_TEXT,
                 SCANVET_RES_VISIBLE, "Scanning...", 0},
        ItemCase{"CentredHiddenText", {{u"", kStatic}, kChild | 1, {u"x"}}, SCANVET_RES_STATIC_TEXT,
                 SCANVET_RES_CENTRED, "x", 0},
        ItemCase{"ClassByName", {{u"sTaTiC"}, kChild | kVisible, {u"x"}}, SCANVET_RES_STATIC_TEXT,
                 SCANVET_RES_VISIBLE, "x", 0},
        ItemCase{"IconByNumber", {{u"", kStatic}, kChild | kVisible | 3, {u"", 181}}, SCANVET_RES_ICON,
                 SCANVET_RES_VISIBLE, "", 181},
        ItemCase{"IconEmpty", {{u"", kStatic}, kChild | 3, {u""}}, SCANVET_RES_ICON, 0, "", 0},
        ItemCase{"Bitmap", {{u"Static"}, kChild | kVisible | 0xe, {u"", 186}}, SCANVET_RES_PICTURE,
                 SCANVET_RES_VISIBLE, "", 186},
        ItemCase{"PushButton", {{u"", kButton}, kChild | kVisible | kTabStop, {u"OK"}}, SCANVET_RES_PUSH_BUTTON,
                 SCANVET_RES_VISIBLE, "OK", 0},
        ItemCase{"DefaultButton", {{u"Button"}, kChild | kVisible | 1, {u"OK"}},
                 SCANVET_RES_DEFAULT_PUSH_BUTTON, SCANVET_RES_VISIBLE, "OK", 0},
        ItemCase{"GroupBox", {{u"", kButton}, kChild | kVisible | 7, {u""}}, SCANVET_RES_GROUP_BOX,
                 SCANVET_RES_VISIBLE, "", 0},
        ItemCase{"ListBox", {{u"", kListBox}, kChild | kVisible | 0x00a00001, {u""}}, SCANVET_RES_LIST_BOX,
                 SCANVET_RES_VISIBLE, "", 0},
        ItemCase{"Animation", {{u"SysAnimate32"}, kChild | kVisible | kTabStop | 3, {u""}}, SCANVET_RES_ANIMATION,
                 SCANVET_RES_VISIBLE | SCANVET_RES_CENTRED | SCANVET_RES_TRANSPARENT, "", 0},
        ItemCase{"AnimationCentredOnly", {{u"sysanimate32"}, kChild | 1, {u""}}, SCANVET_RES_ANIMATION,
                 SCANVET_RES_CENTRED, "", 0},
        ItemCase{"TextBeyondLatin", {{u"", kStatic}, kChild, {u"Gr\u00f6\u00dfe \u2713 \U0001F50D"}},
                 SCANVET_RES_STATIC_TEXT, 0, "Gr\xc3\xb6\xc3\x9f" "e \xe2\x9c\x93 \xf0\x9f\x94\x8d", 0},
        ItemCase{"LoneSurrogate", {{u"", kStatic}, kChild, {std::u16string(1, char16_t(0xd800)) + u"a"}},
                 SCANVET_RES_STATIC_TEXT, 0, "\xef\xbf\xbd" "a", 0}),
    [](const testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });

// Controls the program cannot show: the whole template is refused, not an
// item quietly dropped.
TEST(DialogTemplate, RefusesAControlOfAnotherKind) {
  // Button style 3 is refused here although static style 3 is an icon, so the style has to be
  // judged together with the class. Each control has id 7, which the error must name.
  const TemplateItem others[] = {
      {{u"", kButton}, kChild | 3, {u"check"}, 7},       // BS_AUTOCHECKBOX
      {{u"", kEdit}, kChild, {u""}, 7},
      {{u"", kStatic}, kChild | 2, {u"right"}, 7},       // SS_RIGHT
      {{u"msctls_progress32"}, kChild, {u""}, 7},
  };
  for (const TemplateItem& other : others) {
    std::string error;
    EXPECT_EQ(ReadDialogTemplate(DialogTemplate({other}), error), nullptr);
    EXPECT_NE(error.find("item 7"), std::string::npos) << error;
  }
}

TEST(DialogTemplate, RefusesTheOldFormAndEveryCutShortTemplate) {
  std::string error;
  Bytes old;  // DLGTEMPLATE: a style first
  // The first two units are 0x0040 and 0x8000, the halves of the style, where the extended form
  // has 1 and 0xffff.
  old.U32(kPopup | kSetFont).U32(0).U16(0).U16(0).U16(0).U16(10).U16(10).U16(0).U16(0).U16(0);
  EXPECT_EQ(ReadDialogTemplate(old.data, error), nullptr);
  EXPECT_EQ(error, "not an extended dialog template");

  // The last item has no creation data, so the template ends with that item's size field and no
  // spare bytes. Each shorter length therefore cuts into something the reader needs.
  const auto whole = DialogTemplate({{{u"", kButton}, kChild, {u"OK"}}, {{u"", kStatic}, kChild | 3, {u"", 128}}});
  for (size_t size = 0; size < whole.size(); ++size) {
    // Without this, the message from the previous length would satisfy the check below.
    error.clear();
    EXPECT_EQ(ReadDialogTemplate(std::span(whole).first(size), error), nullptr) << size;
    EXPECT_FALSE(error.empty()) << size;
  }
}

// A DIB of width x height; pixel (x, y) counted from the top.
struct DibShape {
  int width;
  int height;
  int bits;
  bool topDown;
  bool alphaMask;  // a V5 header with masks, alpha among them
};

// Gives neighbouring pixels and channels different values, so swapped rows or colours show up.
// Sums wrap at 256: x 2, y 1, channel 3 gives 80 + 7 + 180 = 267, stored as 11.
uint8_t Sample(int x, int y, int channel) { return static_cast<uint8_t>(x * 40 + y * 7 + channel * 60); }

std::vector<uint8_t> Dib(const DibShape& shape) {
  Bytes bytes;
  const bool v5 = shape.alphaMask;
  bytes.U32(v5 ? 124 : 40).U32(static_cast<uint32_t>(shape.width));
  // A negative height is how a DIB says that its rows run from the top down.
  bytes.U32(static_cast<uint32_t>(shape.topDown ? -shape.height : shape.height));
  // After planes and depth comes the compression: 3 announces colour masks, 0 plain pixels. The
  // palette counts at the end are 0, so pixels follow the header directly.
  bytes.U16(1).U16(static_cast<unsigned>(shape.bits)).U32(v5 ? 3 : 0).U32(0).U32(2835).U32(2835).U32(0).U32(0);
  if (v5) {
    // The red, green, blue and alpha masks take bytes 40 to 55 of the header; the resize fills the
    // rest up to 124 with zeros.
    bytes.U32(0x00ff0000).U32(0x0000ff00).U32(0x000000ff).U32(0xff000000);
    bytes.data.resize(124);
  }
  // Rows are padded to a multiple of 4 bytes, counted from the start of the data; this works
  // because both header sizes, 40 and 124, are multiples of 4. Three pixels of 24 bits take 9
  // bytes and 3 of padding.
  for (int row = 0; row < shape.height; ++row) {
    // In a bottom-up bitmap of height 4, the first stored row is y 3.
    const int y = shape.topDown ? row : shape.height - 1 - row;
    for (int x = 0; x < shape.width; ++x) {
      // Pixels are stored blue first, then green and red.
      bytes.data.insert(bytes.data.end(), {Sample(x, y, 2), Sample(x, y, 1), Sample(x, y, 0)});
      if (shape.bits == 32) bytes.data.push_back(Sample(x, y, 3));
    }
    while (bytes.data.size() % 4 != 0) bytes.data.push_back(0xee);  // row padding
  }
  return bytes.data;
}

class DibPixels : public testing::TestWithParam<DibShape> {};

TEST_P(DibPixels, ComeOutTopDownWithoutTheRowPadding) {
  const DibShape& shape = GetParam();
  std::string error;
  const auto pixels = ReadDib(Dib(shape), error);
  ASSERT_TRUE(pixels) << error;
  ASSERT_EQ(pixels->width, shape.width);
  ASSERT_EQ(pixels->height, shape.height);
  for (int y = 0; y < shape.height; ++y) {
    for (int x = 0; x < shape.width; ++x) {
      const uint8_t* pixel = &pixels->rgba[(size_t(y) * shape.width + x) * 4];
      for (int c = 0; c < 3; ++c) ASSERT_EQ(pixel[c], Sample(x, y, c)) << x << "," << y << " channel " << c;
      // Without an alpha mask the fourth byte is still filled by Dib, but the reader must ignore
      // it and report opaque pixels.
      ASSERT_EQ(pixel[3], shape.alphaMask ? Sample(x, y, 3) : 0xff) << x << "," << y;
    }
  }
}

// The 24-bit widths 1, 2, 3 and 5 need 1, 2, 3 and 1 bytes of row padding; 32-bit rows need none.
INSTANTIATE_TEST_SUITE_P(Shapes, DibPixels,
                         testing::Values(DibShape{1, 3, 24, false, false}, DibShape{2, 2, 24, false, false},
                                         DibShape{3, 4, 24, false, false}, DibShape{5, 2, 24, true, false},
                                         DibShape{3, 2, 32, false, false}, DibShape{3, 3, 32, false, true},
                                         DibShape{4, 2, 32, true, true}));

TEST(Dib, BitMasksAfterThePlainHeaderAreSkipped) {
  Bytes bytes;
  // Compression 3 with a 40-byte header puts three masks after the header, so the pixel starts at
  // byte 52. Its bytes 1, 2, 3, 4 come out as red 3, green 2, blue 1, and the 4 is dropped for
  // want of an alpha mask.
  bytes.U32(40).U32(1).U32(1).U16(1).U16(32).U32(3).U32(0).U32(0).U32(0).U32(0).U32(0);
  bytes.U32(0x00ff0000).U32(0x0000ff00).U32(0x000000ff);
  bytes.data.insert(bytes.data.end(), {1, 2, 3, 4});
  std::string error;
  const auto pixels = ReadDib(bytes.data, error);
  ASSERT_TRUE(pixels) << error;
  EXPECT_EQ(pixels->rgba, (std::vector<uint8_t>{3, 2, 1, 0xff}));
}

struct BadDib {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> spoil;
};

class DibRefused : public testing::TestWithParam<BadDib> {};

TEST_P(DibRefused, WithAReason) {
  // A bitmap of 124 header bytes and two rows of 12, 148 in all, which each case then spoils in
  // one way.
  std::vector<uint8_t> dib = Dib({3, 2, 32, false, true});
  GetParam().spoil(dib);
  std::string error;
  EXPECT_FALSE(ReadDib(dib, error));
  EXPECT_FALSE(error.empty());
}

// Overwrites four bytes in place, low byte first; the vector must already reach at + 4.
void Set32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Offsets in the header: 0 its size, 4 width, 8 height, 14 bits a pixel, 16 compression, 32
// palette colours, 40 and 48 the red and blue masks. The huge values aim at the size arithmetic:
// 0x80000000 is the lowest 32-bit integer, whose negation does not fit, and 0x40000000 colours of
// 4 bytes come to 2^32, which wraps to 0 in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, DibRefused,
    testing::Values(BadDib{"CoreHeader", [](auto& d) { Set32(d, 0, 12); }},
                    BadDib{"EightBits", [](auto& d) { d[14] = 8; }},
                    BadDib{"SixteenBits", [](auto& d) { d[14] = 16; }},
                    BadDib{"RunLengths", [](auto& d) { Set32(d, 16, 1); }},
                    BadDib{"OtherMaskOrder", [](auto& d) { Set32(d, 40, 0x000000ff), Set32(d, 48, 0x00ff0000); }},
                    BadDib{"NoWidth", [](auto& d) { Set32(d, 4, 0); }},
                    BadDib{"NegativeWidth", [](auto& d) { Set32(d, 4, uint32_t(-3)); }},
                    BadDib{"NoHeight", [](auto& d) { Set32(d, 8, 0); }},
                    BadDib{"HugeHeight", [](auto& d) { Set32(d, 8, 0x7fffffff); }},
                    BadDib{"HugeTopDownHeight", [](auto& d) { Set32(d, 8, 0x80000000); }},
                    BadDib{"HugePalette", [](auto& d) { Set32(d, 32, 0x40000000); }},
                    BadDib{"PixelsCutShort", [](auto& d) { d.pop_back(); }},
                    BadDib{"HeaderCutShort", [](auto& d) { d.resize(30); }}),
    [](const testing::TestParamInfo<BadDib>& info) { return std::string(info.param.name); });

// A 6-byte header, with type 1 for icons and 2 for cursors, then 14 bytes for each entry. Width
// and height have one byte each.
std::vector<uint8_t> IconGroup(const std::vector<std::array<unsigned, 4>>& entries, unsigned type = 1) {
  Bytes bytes;  // each entry: width, height, bits, id
  bytes.U16(0).U16(type).U16(static_cast<unsigned>(entries.size()));
  for (const auto& [width, height, bits, id] : entries) {
    bytes.data.insert(bytes.data.end(), {uint8_t(width), uint8_t(height), 0, 0});
    bytes.U16(1).U16(bits).U32(1000).U16(id);
  }
  return bytes.data;
}

TEST(IconGroup, PicksTheLargestImageThenTheDeepest) {
  // Images 2 and 3 tie at 32 x 32, so the 32 bits of image 3 decide over the 8 of image 2.
  EXPECT_EQ(IconGroupImageId(IconGroup({{16, 16, 32, 1}, {32, 32, 8, 2}, {32, 32, 32, 3}, {24, 24, 32, 4}})), 3);
  EXPECT_EQ(IconGroupImageId(IconGroup({{48, 48, 32, 1}, {0, 0, 32, 2}})), 2) << "0 stands for 256";
  EXPECT_EQ(IconGroupImageId(IconGroup({{32, 32, 32, 9}})), 9);
}

TEST(IconGroup, NothingFromAnEmptyCutOrCursorGroup) {
  EXPECT_EQ(IconGroupImageId(IconGroup({})), std::nullopt);
  EXPECT_EQ(IconGroupImageId(IconGroup({{32, 32, 32, 9}}, 2)), std::nullopt);
  // One entry makes 6 + 14 = 20 bytes, so each shorter length lacks part of the header or of the
  // entry it promises.
  const auto whole = IconGroup({{32, 32, 32, 9}});
  for (size_t size = 0; size < whole.size(); ++size) {
    EXPECT_EQ(IconGroupImageId(std::span(whole).first(size)), std::nullopt) << size;
  }
}

}  // namespace
