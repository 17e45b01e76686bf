/*
 * Holds the dialog layouts as constant tables: one item array per dialog, gathered with title,
 * font and size in kDialogs. Both access functions hand out views of that table, so nothing is
 * allocated and callers free nothing.
 */
#include "resources/dialogs.h"

#include <algorithm>
#include <iterator>

#include "resources/string_table.h"

namespace scanvet_res {
namespace {

constexpr char kFont[] = "MS Sans Serif";
constexpr int32_t kFontPoints = 8;
// The list box 1147 in kMainItems is the one item here without this flag.
constexpr int32_t kShown = SCANVET_RES_VISIBLE;

// The main diagnostics dialog. Texts, pictures and icons that the steps set
// start empty; the presenter fills them.
constexpr ScanvetResDialogItem kMainItems[] = {
    {1148, SCANVET_RES_DEFAULT_PUSH_BUTTON, "&Continue", 0, 20, 140, 50, 14, kShown},
    {1, SCANVET_RES_PUSH_BUTTON, "&Cancel", 0, 155, 140, 50, 14, kShown},
    {1161, SCANVET_RES_ANIMATION, "", 0, 120, 1, 95, 44,
     kShown | SCANVET_RES_CENTRED | SCANVET_RES_TRANSPARENT},
    {1159, SCANVET_RES_STATIC_TEXT, "", 0, 20, 12, 191, 38, kShown},
    {1162, SCANVET_RES_ICON, "", 0, 181, 17, 20, 20, kShown},
    {1049, SCANVET_RES_STATIC_TEXT, "", 0, 24, 61, 142, 12, kShown},
    {1152, SCANVET_RES_STATIC_TEXT, "", 0, 24, 77, 142, 12, kShown},
    {1153, SCANVET_RES_STATIC_TEXT, "", 0, 24, 93, 142, 12, kShown},
    {1154, SCANVET_RES_STATIC_TEXT, "", 0, 23, 109, 142, 12, kShown},
    {1155, SCANVET_RES_ICON, "", 0, 182, 60, 20, 20, kShown},
    {1156, SCANVET_RES_ICON, "", 0, 182, 75, 20, 20, kShown},
    {1157, SCANVET_RES_ICON, "", 0, 182, 91, 20, 20, kShown},
    {1158, SCANVET_RES_ICON, "", 0, 182, 108, 20, 20, kShown},
    {1165, SCANVET_RES_GROUP_BOX, "", 0, 19, 50, 186, 80, kShown},
    {1163, SCANVET_RES_PICTURE, "", 0, 135, 55, 15, 13, kShown},
    {1166, SCANVET_RES_PICTURE, "", 0, 28, 77, 15, 13, kShown},
    {1168, SCANVET_RES_ICON, "", 0, 99, 81, 20, 20, kShown},
    {1147, SCANVET_RES_LIST_BOX, "", 0, 109, 142, 11, 12, 0},
};

// Fields run id, kind, text, resource, x, y, width, height, flags; the icon 1171 thus names
// resource 128 and has no text.
constexpr ScanvetResDialogItem kAboutItems[] = {
    {1171, SCANVET_RES_ICON, "", 128, 11, 17, 20, 20, kShown},
    {1172, SCANVET_RES_STATIC_TEXT, "scanvet Version 1.0", 0, 40, 10, 119, 8, kShown},
    {1173, SCANVET_RES_STATIC_TEXT, "Copyright (C) ZQ", 0, 40, 25, 119, 8, kShown},
    {1, SCANVET_RES_DEFAULT_PUSH_BUTTON, "OK", 0, 178, 7, 32, 14, kShown},
};

// The two adjacent literals join into one string, so the first must keep its final space.
constexpr ScanvetResDialogItem kWrongModelItems[] = {
    {1170, SCANVET_RES_STATIC_TEXT,
     "This program was not designed to work with the scanner model you are using.  If your scanner is not "
     "operating properly, consult your scanner documentation.  Click OK to close this program",
     0, 14, 12, 179, 56, kShown},
    {1169, SCANVET_RES_PUSH_BUTTON, "OK", 0, 78, 84, 50, 14, kShown},
};

// Add new dialogs in id order, or the assertion below stops the build. The item counts come from
// std::size, so an array can grow without a second edit; as constants that fit, they may narrow
// inside the braces.
constexpr DialogEntry kDialogs[] = {
    {100, {"About scanvet", kFont, kFontPoints, 217, 55, std::size(kAboutItems), kAboutItems}},
    {179, {kProgramTitle, kFont, kFontPoints, 226, 170, std::size(kMainItems), kMainItems}},
    {191, {kProgramTitle, kFont, kFontPoints, 207, 111, std::size(kWrongModelItems), kWrongModelItems}},
};

// Keeps the order that Dialogs() promises. Ids should also be distinct, because DialogLayout
// returns the first match.
static_assert(std::is_sorted(std::begin(kDialogs), std::end(kDialogs),
                             [](const DialogEntry& a, const DialogEntry& b) { return a.id < b.id; }));

}  // namespace

// The table has static storage, so the span does not dangle after the call.
std::span<const DialogEntry> Dialogs() { return kDialogs; }

// Scans the table in order: 179 gives the second entry, 101 gives null. The pointer leads into the
// table itself and must not be freed.
const ScanvetResDialogTemplate* DialogLayout(int id) {
  for (const auto& dialog : kDialogs) {
    if (dialog.id == id) return &dialog.layout;
  }
  return nullptr;
}

}  // namespace scanvet_res
