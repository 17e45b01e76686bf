/*
 * Decodes Windows resource data from byte spans: extended dialog templates, device-independent
 * bitmaps and icon groups, plus a check for the PNG signature. The first three read their fields
 * through ByteReader, whose failure state sticks, so they can read a run of fields and test for
 * truncation once. KindOf turns a control's class and style into the program's own item kind.
 * Failures come back as null or an empty optional; the dialog and bitmap readers also set `error`.
 */
#include "resources/resource_formats.h"

#include <algorithm>
#include <cstring>

namespace {

// Window styles and classes as the templates store them.
constexpr uint32_t kVisible = 0x10000000;        // WS_VISIBLE
// Decides whether the template has font fields at all; reading them without it would shift
// everything after.
constexpr uint32_t kSetFont = 0x40;              // DS_SETFONT (DS_SHELLFONT includes it)
// A control names its class by such a number or by a string; KindOf reduces the string form to
// these numbers.
constexpr uint16_t kButtonClass = 0x80;
constexpr uint16_t kStaticClass = 0x82;
constexpr uint16_t kListBoxClass = 0x83;
// These low bits hold one type number, not separate flags, so they are masked out and compared as
// a whole.
constexpr uint32_t kStaticTypeMask = 0x1f;       // SS_TYPEMASK
constexpr uint32_t kButtonTypeMask = 0xf;        // BS_TYPEMASK
constexpr uint32_t kAnimationCentre = 1;         // ACS_CENTER
constexpr uint32_t kAnimationTransparent = 2;    // ACS_TRANSPARENT
// Caps the result at 16384 x 16384 x 4 bytes, which is 1 GiB.
constexpr int kMaxBitmapSide = 16384;

// Little-endian fields read in order; any read past the end marks the
// reader failed and yields zeros.
class ByteReader {
 public:
  // Keeps a view only; the bytes must outlive the reader.
  explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  bool Failed() const { return m_failed; }

  uint8_t U8() {
    if (!Has(1)) return 0;
    return m_bytes[m_at++];
  }
  // Low byte first: 0x34 0x12 gives 0x1234.
  uint16_t U16() {
    if (!Has(2)) return 0;
    const uint16_t value = static_cast<uint16_t>(m_bytes[m_at] | m_bytes[m_at + 1] << 8);
    m_at += 2;
    return value;
  }
  uint32_t U32() {
    // The low half is read in a statement of its own because the operands of `|` have no fixed
    // order.
    const uint32_t low = U16();
    return low | static_cast<uint32_t>(U16()) << 16;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  void Skip(size_t count) {
    if (Has(count)) m_at += count;
  }
  // Items start on 4-byte boundaries of the template.
  void AlignTo4() { Skip((4 - m_at % 4) % 4); }

  // A NUL-terminated UTF-16 string, as UTF-8.
  std::string String() {
    std::u16string units;
    // A string without a terminator ends as well, since a read past the end yields 0; the reader
    // is then failed.
    for (uint16_t unit = U16(); unit != 0 && !m_failed; unit = U16()) units.push_back(unit);
    return Utf8(units);
  }

  // A string or an ordinal (0xffff and a number): which one it was.
  struct NameOrNumber {
    std::string name;
    // Set only for the ordinal form; the name is then empty.
    std::optional<uint16_t> number;
  };
  NameOrNumber StringOrOrdinal() {
    // Looks at the two bytes without consuming them, so that String() can start at the same place.
    if (Has(2) && m_bytes[m_at] == 0xff && m_bytes[m_at + 1] == 0xff) {
      Skip(2);
      return {"", U16()};
    }
    return {String(), std::nullopt};
  }

 private:
  bool Has(size_t count) {
    // Compares with the bytes left instead of adding to m_at, so a huge count cannot wrap. m_at
    // never passes the size, which keeps the subtraction valid.
    if (m_failed || m_bytes.size() - m_at < count) m_failed = true;
    return !m_failed;
  }

  // Writes one to four bytes by the size of the code point: U+00E9 becomes 0xC3 0xA9.
  static void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xc0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xe0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3f));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    }
  }

  // A lone surrogate becomes U+FFFD, as the system's own conversion does.
  static std::string Utf8(const std::u16string& units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
      uint32_t c = units[i];
      if (c >= 0xd800 && c < 0xdc00 && i + 1 < units.size() && units[i + 1] >= 0xdc00 && units[i + 1] < 0xe000) {
        // Joins a surrogate pair and consumes its second half: 0xD83D 0xDE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xd800) << 10) + (units[++i] - 0xdc00);
      } else if (c >= 0xd800 && c < 0xe000) {
        c = 0xfffd;
      }
      AppendUtf8(out, c);
    }
    return out;
  }

  std::span<const uint8_t> m_bytes;
  size_t m_at = 0;
  bool m_failed = false;
};

bool EqualNoCase(const std::string& a, const char* b) {
  // The length test comes first, so the comparison cannot run past `b`. Setting bit 0x20 folds the
  // case of ASCII letters and leaves digits alone.
  return a.size() == std::strlen(b) &&
         std::equal(a.begin(), a.end(), b, [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

// The item's kind and the flags its style carries; nothing for a control the
// program does not know.
std::optional<std::pair<int32_t, int32_t>> KindOf(const ByteReader::NameOrNumber& windowClass, uint32_t style) {
  // A class name that matches nothing below leaves 0, which no branch accepts.
  uint16_t ordinal = windowClass.number.value_or(0);
  if (!windowClass.number) {
    if (EqualNoCase(windowClass.name, "SysAnimate32")) {
      return std::pair{SCANVET_RES_ANIMATION, (style & kAnimationCentre ? SCANVET_RES_CENTRED : 0) |
                                                  (style & kAnimationTransparent ? SCANVET_RES_TRANSPARENT : 0)};
    }
    if (EqualNoCase(windowClass.name, "Button")) ordinal = kButtonClass;
    if (EqualNoCase(windowClass.name, "Static")) ordinal = kStaticClass;
    if (EqualNoCase(windowClass.name, "ListBox")) ordinal = kListBoxClass;
  }
  if (ordinal == kStaticClass) {
    // A type not listed leaves the switch and ends at nullopt.
    switch (style & kStaticTypeMask) {
      case 0x0: return std::pair{SCANVET_RES_STATIC_TEXT, 0};  // SS_LEFT
      case 0x1: return std::pair{SCANVET_RES_STATIC_TEXT, SCANVET_RES_CENTRED};  // SS_CENTER
      case 0x3: return std::pair{SCANVET_RES_ICON, 0};  // SS_ICON
      case 0xe: return std::pair{SCANVET_RES_PICTURE, 0};  // SS_BITMAP
    }
  } else if (ordinal == kButtonClass) {
    switch (style & kButtonTypeMask) {
      case 0x0: return std::pair{SCANVET_RES_PUSH_BUTTON, 0};
      case 0x1: return std::pair{SCANVET_RES_DEFAULT_PUSH_BUTTON, 0};
      case 0x7: return std::pair{SCANVET_RES_GROUP_BOX, 0};
    }
  } else if (ordinal == kListBoxClass) {
    return std::pair{SCANVET_RES_LIST_BOX, 0};
  }
  return std::nullopt;
}

}  // namespace

// Reads the header, then the items, each in stored order. The returned copy owns the texts and
// items that its layout points to, so the layout must not outlive it.
std::unique_ptr<DialogLayoutCopy> ReadDialogTemplate(std::span<const uint8_t> bytes, std::string& error) {
  ByteReader in(bytes);
  // Input too short for these two fields also ends here, because missing bytes read as 0.
  if (in.U16() != 1 || in.U16() != 0xffff) {
    error = "not an extended dialog template";
    return nullptr;
  }
  auto copy = std::make_unique<DialogLayoutCopy>();
  in.Skip(8);  // help id, extended style
  const uint32_t style = in.U32();
  const uint16_t itemCount = in.U16();
  in.Skip(4);  // position
  copy->layout.width = in.I16();
  copy->layout.height = in.I16();
  in.StringOrOrdinal();  // menu
  in.StringOrOrdinal();  // window class
  // `title`, `font` and the items' text pointers stay in use while more texts are added, so
  // `texts` must be a container that leaves its elements in place as it grows.
  const std::string& title = copy->texts.emplace_back(in.String());
  // Added even when the template has no font, so that font_name is then "" and not null.
  const std::string& font = copy->texts.emplace_back();
  if (style & kSetFont) {
    copy->layout.font_points = in.U16();
    in.Skip(4);  // weight, italic, character set
    copy->texts.back() = in.String();
  }
  for (int i = 0; i < itemCount && !in.Failed(); ++i) {
    // Alignment counts from the start of the span, which must therefore be the start of the
    // template: position 30 moves to 32, and 32 stays.
    in.AlignTo4();
    ScanvetResDialogItem item{};
    in.Skip(8);  // help id, extended style
    const uint32_t itemStyle = in.U32();
    item.x = in.I16();
    item.y = in.I16();
    item.width = in.I16();
    item.height = in.I16();
    item.id = static_cast<int32_t>(in.U32());
    const auto windowClass = in.StringOrOrdinal();
    const auto text = in.StringOrOrdinal();
    // The length comes first, then that many bytes; skipping them leads to the next item.
    in.Skip(in.U16());  // creation data
    // Leaves before KindOf, so a cut-off item is reported as an early end and not as an unknown
    // kind.
    if (in.Failed()) break;
    const auto kind = KindOf(windowClass, itemStyle);
    if (!kind) {
      error = "dialog item " + std::to_string(item.id) + " is of a kind the program does not know";
      // One unknown control rejects the whole template instead of being dropped from it.
      return nullptr;
    }
    item.kind = kind->first;
    item.flags = kind->second | (itemStyle & kVisible ? SCANVET_RES_VISIBLE : 0);
    // A control whose text is the ordinal 128 gets resource 128 and the text "".
    item.resource = text.number.value_or(0);
    item.text = copy->texts.emplace_back(text.name).c_str();
    copy->items.push_back(item);
  }
  // Also catches a header that was cut short before any item.
  if (in.Failed()) {
    error = "the dialog template ends early";
    return nullptr;
  }
  // The pointers are taken last because adding to `items` may move its storage.
  copy->layout.title = title.c_str();
  copy->layout.font_name = font.c_str();
  copy->layout.item_count = static_cast<int32_t>(copy->items.size());
  copy->layout.items = copy->items.data();
  return copy;
}

// Reads all header fields first and checks them afterwards, then copies the pixels into top-down
// RGBA rows.
std::optional<RgbaPixels> ReadDib(std::span<const uint8_t> dib, std::string& error) {
  ByteReader in(dib);
  const uint32_t headerSize = in.U32();
  const auto width = static_cast<int32_t>(in.U32());
  const auto height = static_cast<int32_t>(in.U32());
  const uint16_t planes = in.U16();
  const uint16_t bits = in.U16();
  const uint32_t compression = in.U32();
  in.Skip(12);  // image size, resolution
  const uint32_t paletteSize = in.U32();
  in.Skip(4);
  // Colour masks follow the plain header; the larger headers hold them,
  // with one for alpha.
  constexpr uint32_t kRgb = 0, kBitFields = 3;
  // Used as they stand when the header gives no masks; 0 for the last means no alpha.
  uint32_t masks[4] = {0x00ff0000, 0x0000ff00, 0x000000ff, 0};
  if (compression == kBitFields) {
    // The reader is at byte 40 here, which is both the end of the plain header and the place of
    // the masks inside the larger ones, so the same reads serve both.
    for (int i = 0; i < (headerSize == 40 ? 3 : 4); ++i) masks[i] = in.U32();
  }
  if (in.Failed() || (headerSize != 40 && headerSize != 108 && headerSize != 124) || paletteSize > dib.size()) {
    error = "not a bitmap header";
    return std::nullopt;
  }
  // Only masks that lie outside the header move the pixels: a 40-byte header with masks and no
  // palette puts them at 52, a 124-byte header at 124.
  const size_t masksAfter = compression == kBitFields && headerSize == 40 ? 12 : 0;
  const size_t pixelsAt = headerSize + masksAfter + size_t{paletteSize} * 4;
  // The copy below takes fixed byte positions, so only masks that match them are accepted.
  const bool standardMasks = masks[0] == 0x00ff0000 && masks[1] == 0x0000ff00 && masks[2] == 0x000000ff &&
                             (masks[3] == 0 || masks[3] == 0xff000000);
  if (planes != 1 || !((bits == 24 && compression == kRgb) ||
                       (bits == 32 && (compression == kRgb || (compression == kBitFields && standardMasks))))) {
    error = "a bitmap of " + std::to_string(bits) + " bits a pixel, coding " + std::to_string(compression) +
            " (24 or 32 bits, uncompressed, are read)";
    return std::nullopt;
  }
  // Must come before the height is negated: the smallest int32_t has no positive counterpart.
  if (width <= 0 || width > kMaxBitmapSide || height == 0 || height < -kMaxBitmapSide || height > kMaxBitmapSide) {
    error = "a bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return std::nullopt;
  }
  RgbaPixels pixels;
  pixels.width = width;
  pixels.height = height < 0 ? -height : height;
  const size_t pixelBytes = bits / 8;
  // For 3 pixels of 24 bits: (72 + 31) / 32 * 4 = 12 bytes, 9 of them used.
  const size_t stride = (size_t{static_cast<uint32_t>(width)} * bits + 31) / 32 * 4;  // rows padded to 4 bytes
  // Testing pixelsAt first keeps the subtraction from wrapping, and dividing avoids a product that
  // could overflow.
  if (pixelsAt > dib.size() || (dib.size() - pixelsAt) / stride < static_cast<size_t>(pixels.height)) {
    error = "the bitmap's pixels end early";
    return std::nullopt;
  }
  // Without an alpha mask the fourth byte has no meaning, and the pixel is made opaque.
  const bool alpha = bits == 32 && masks[3] != 0;
  pixels.rgba.resize(size_t{static_cast<uint32_t>(width)} * pixels.height * 4);
  for (int y = 0; y < pixels.height; ++y) {
    // Rows run bottom-up unless the height is negative.
    const int row = height > 0 ? pixels.height - 1 - y : y;
    const uint8_t* from = dib.data() + pixelsAt + stride * row;
    uint8_t* to = pixels.rgba.data() + size_t{static_cast<uint32_t>(width)} * y * 4;
    for (int x = 0; x < width; ++x, from += pixelBytes, to += 4) {
      // Stored blue first, so red and blue change places.
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
      to[3] = alpha ? from[3] : 0xff;
    }
  }
  return pixels;
}

// Returns the id of the largest image, and among equal sizes the one with more bits a pixel. An
// empty group, a type other than 1 or a cut-off entry gives nullopt.
std::optional<int> IconGroupImageId(std::span<const uint8_t> group) {
  ByteReader in(group);
  in.Skip(2);
  const uint16_t type = in.U16();
  const uint16_t count = in.U16();
  std::optional<int> best;
  uint32_t bestArea = 0, bestBits = 0;
  for (int i = 0; i < count && type == 1; ++i) {
    // A side of 0 stands for 256.
    const uint32_t width = in.U8();
    const uint32_t height = in.U8();
    const uint32_t area = (width ? width : 256) * (height ? height : 256);
    in.Skip(4);  // colours, reserved, planes
    const uint32_t bits = in.U16();
    in.Skip(4);  // size
    const uint16_t id = in.U16();
    if (in.Failed()) return std::nullopt;
    // With 16 x 16 at 32 bits, 32 x 32 at 8 and 32 x 32 at 32, the third wins. On a full tie the
    // earlier entry stays.
    if (!best || area > bestArea || (area == bestArea && bits > bestBits)) {
      best = id;
      bestArea = area;
      bestBits = bits;
    }
  }
  return best;
}

bool IsPng(std::span<const uint8_t> bytes) {
  constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The size test guards the comparison, which reads eight bytes; nothing after the signature is
  // examined.
  return bytes.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}
