/*
 * Turns the string, dialog and image tables into the text of a Windows resource script, and
 * canvases into the BMP and ICO files that script names. ResourceScript writes the strings first,
 * then each dialog with one statement per item from Control, then one line per image. Control
 * picks the statement by the item's kind and throws when the item carries a text or resource the
 * statement has no place for. The image files are built separately, and ImageFileName ties them to
 * the script.
 */
#include "resources/tools/resource_script.h"

#include <stdexcept>

#include "resources/tools/little_endian.h"

namespace res_tools {
namespace {

// A string literal of the script: quotes doubled, backslashes and line
// breaks escaped; other bytes (UTF-8 included) as they are.
std::string Quoted(const char* text) {
  // For example, say "hi" becomes "say ""hi""", and a single backslash becomes two. The text ends
  // at its first null character.
  std::string quoted = "\"";
  for (const char* c = text; *c != '\0'; ++c) {
    switch (*c) {
      case '"': quoted += "\"\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      case '\t': quoted += "\\t"; break;
      default: quoted += *c;
    }
  }
  return quoted + "\"";
}

std::string Rectangle(const ScanvetResDialogItem& item) {
  return std::to_string(item.x) + ", " + std::to_string(item.y) + ", " + std::to_string(item.width) + ", " +
         std::to_string(item.height);
}

// The text or, for a picture or icon shown from the start, its resource id:
// the control's one title holds either.
std::string TextOrResource(const ScanvetResDialogItem& item) {
  // Resource 0 means that there is none; the text, possibly empty, is then the title. With both
  // set, one would be lost, so that is an error.
  if (item.resource == 0) return Quoted(item.text);
  if (item.text[0] != '\0') {
    throw std::runtime_error("dialog item " + std::to_string(item.id) + ": both a text and a resource");
  }
  return std::to_string(item.resource);
}

// Each statement's own style; WS_CHILD and WS_VISIBLE are added by the
// compiler, so a hidden item takes WS_VISIBLE away.
std::string Control(const ScanvetResDialogItem& item) {
  const std::string id = std::to_string(item.id);
  const std::string shown = item.flags & SCANVET_RES_VISIBLE ? "" : " | NOT WS_VISIBLE";
  const bool textless = item.text[0] == '\0' && item.resource == 0;
  // For statements with a text, an id, a rectangle and a style, in that order, such as PUSHBUTTON
  // "OK", 1, 5, 6, 50, 14, BS_PUSHBUTTON | WS_TABSTOP. These have no place for a resource id, so
  // an item with one is refused.
  const auto plain = [&](const char* statement, const char* style) {
    if (item.resource != 0) throw std::runtime_error("dialog item " + id + ": a resource on an item without one");
    return std::string(statement) + " " + Quoted(item.text) + ", " + id + ", " + Rectangle(item) + ", " + style + shown;
  };
  switch (item.kind) {
    case SCANVET_RES_STATIC_TEXT:
      return item.flags & SCANVET_RES_CENTRED ? plain("CTEXT", "SS_CENTER | WS_GROUP")
                                              : plain("LTEXT", "SS_LEFT | WS_GROUP");
    case SCANVET_RES_PUSH_BUTTON: return plain("PUSHBUTTON", "BS_PUSHBUTTON | WS_TABSTOP");
    case SCANVET_RES_DEFAULT_PUSH_BUTTON: return plain("DEFPUSHBUTTON", "BS_DEFPUSHBUTTON | WS_TABSTOP");
    case SCANVET_RES_GROUP_BOX: return plain("GROUPBOX", "BS_GROUPBOX");
    // The general CONTROL statement takes the class and style before the rectangle, unlike the
    // statements made by plain, so the hidden flag goes in the middle here.
    case SCANVET_RES_PICTURE:
      return "CONTROL " + TextOrResource(item) + ", " + id + ", \"Static\", SS_BITMAP" + shown + ", " +
             Rectangle(item);
    case SCANVET_RES_ICON:
      // Not the ICON statement: it drops the width and height.
      return "CONTROL " + TextOrResource(item) + ", " + id + ", \"Static\", SS_ICON" + shown + ", " + Rectangle(item);
    case SCANVET_RES_ANIMATION: {
      if (!textless) throw std::runtime_error("dialog item " + id + ": an animation has no text or resource");
      // The style must not be empty, because the transparent and hidden parts are appended with a
      // leading bar: a hidden item without other flags gives 0 | NOT WS_VISIBLE.
      std::string style = item.flags & SCANVET_RES_CENTRED ? "ACS_CENTER" : "0";
      if (item.flags & SCANVET_RES_TRANSPARENT) style += " | ACS_TRANSPARENT";
      return "CONTROL \"\", " + id + ", \"SysAnimate32\", " + style + shown + ", " + Rectangle(item);
    }
    case SCANVET_RES_LIST_BOX:
      if (!textless) throw std::runtime_error("dialog item " + id + ": a list box has no text or resource");
      return "LISTBOX " + id + ", " + Rectangle(item) + ", LBS_NOTIFY | WS_BORDER | WS_VSCROLL" + shown;
  }
  // Reached when no case matched; a new kind needs its own case above, or its dialogs stop the
  // whole script.
  throw std::runtime_error("dialog item " + id + ": unknown kind " + std::to_string(item.kind));
}

}  // namespace

// The script and the tool that writes the files both take the name from here, so the two agree:
// icon 128 is 128.ico, picture 186 is 186.bmp.
std::string ImageFileName(const ScriptImage& image) {
  return std::to_string(image.id) + (image.icon ? ".ico" : ".bmp");
}

std::string ResourceScript(std::span<const scanvet_res::StringEntry> strings,
                           std::span<const scanvet_res::DialogEntry> dialogs, std::span<const ScriptImage> images) {
  // The code page line makes the resource compiler read the literals as UTF-8, which Quoted passes
  // through byte by byte.
  std::string script =
      "// Written by resource_script_tool from the tables of the resource library.\n"
      "#pragma code_page(65001)\n"
      "#include <windows.h>\n"
      "#include <commctrl.h>\n\n"
      "STRINGTABLE\nBEGIN\n";
  for (const auto& string : strings) script += "  " + std::to_string(string.id) + ", " + Quoted(string.text) + "\n";
  script += "END\n";
  for (const auto& [id, layout] : dialogs) {
    script += "\n" + std::to_string(id) + " DIALOGEX 0, 0, " + std::to_string(layout.width) + ", " +
              std::to_string(layout.height) +
              "\nSTYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
              "CAPTION " + Quoted(layout.title) + "\nFONT " + std::to_string(layout.font_points) + ", " +
              Quoted(layout.font_name) + "\nBEGIN\n";
    for (int i = 0; i < layout.item_count; ++i) script += "  " + Control(layout.items[i]) + "\n";
    script += "END\n";
  }
  script += "\n";
  for (const ScriptImage& image : images) {
    script += std::to_string(image.id) + (image.icon ? " ICON " : " BITMAP ") + Quoted(ImageFileName(image).c_str()) +
              "\n";
  }
  return script;
}

std::vector<uint8_t> BmpFile(const Canvas& canvas) {
  constexpr uint32_t kFileHeader = 14, kV5Header = 124;
  // At four bytes a pixel, rows are already multiples of four bytes and need no padding. A canvas
  // of 100 x 118 has 47200 pixel bytes, and its file 14 + 124 + 47200 = 47338.
  const uint32_t pixelBytes = 4u * static_cast<uint32_t>(canvas.Width()) * static_cast<uint32_t>(canvas.Height());
  std::vector<uint8_t> bmp;
  bmp.push_back('B');
  bmp.push_back('M');
  Put32(bmp, kFileHeader + kV5Header + pixelBytes);
  Put32(bmp, 0);
  Put32(bmp, kFileHeader + kV5Header);
  Put32(bmp, kV5Header);
  Put32(bmp, static_cast<uint32_t>(canvas.Width()));
  Put32(bmp, static_cast<uint32_t>(canvas.Height()));  // positive: rows bottom-up
  Put16(bmp, 1);                                       // planes
  Put16(bmp, 32);                                      // bits a pixel
  Put32(bmp, 3);                                       // BI_BITFIELDS
  Put32(bmp, pixelBytes);
  Put32(bmp, 2835);  // 72 dots an inch, as pixels a metre
  Put32(bmp, 2835);
  Put32(bmp, 0);  // no palette
  Put32(bmp, 0);
  // Masks for red, green, blue and alpha, in this order. Read as a little-endian number, the bytes
  // b, g, r, a written below put blue in the lowest byte and alpha in the highest, so masks and
  // byte order must change together.
  for (uint32_t mask : {0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u}) Put32(bmp, mask);
  Put32(bmp, 0x73524742);  // 'sRGB'
  bmp.resize(bmp.size() + 36 + 12);  // end points and gammas, unused with sRGB
  Put32(bmp, 4);                     // LCS_GM_IMAGES
  Put32(bmp, 0);                     // no profile
  Put32(bmp, 0);
  Put32(bmp, 0);
  for (int y = canvas.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const Rgba pixel = canvas.At(x, y);
      bmp.insert(bmp.end(), {pixel.b, pixel.g, pixel.r, pixel.a});
    }
  }
  return bmp;
}

std::vector<uint8_t> IcoFile(int width, int height, std::span<const uint8_t> png) {
  // Each side has one byte in the entry, where 0 stands for 256; without this check 257 would be
  // cut to 1.
  if (width < 1 || width > 256 || height < 1 || height > 256) {
    throw std::runtime_error("an icon of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  }
  std::vector<uint8_t> ico;
  Put16(ico, 0);
  Put16(ico, 1);  // an icon
  Put16(ico, 1);  // of one image
  ico.push_back(static_cast<uint8_t>(width));  // 256 is written as 0
  ico.push_back(static_cast<uint8_t>(height));
  ico.push_back(0);  // no palette
  ico.push_back(0);
  Put16(ico, 1);   // planes
  Put16(ico, 32);  // bits a pixel
  Put32(ico, static_cast<uint32_t>(png.size()));
  // The image starts right after the 6-byte header and the single 16-byte entry, at offset 22.
  Put32(ico, 6 + 16);
  ico.insert(ico.end(), png.begin(), png.end());
  return ico;
}

}  // namespace res_tools
