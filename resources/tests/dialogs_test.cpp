/*
 * Checks the dialog layouts served by the resource library against values written out here, and
 * that ids without a dialog or image are refused. Dialog fetches a layout through the library's C
 * entry and Items copies its array into values that can be compared and printed. The first tests
 * pin down single dialogs, while a later one applies general rules to all three, looking up the
 * images their items name.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "resources/scanvet_res.h"

namespace {

// A missing id records a failure but still returns null, so callers assert on the pointer before
// they read through it.
const ScanvetResDialogTemplate* Dialog(int id) {
  const ScanvetResDialogTemplate* dialog = nullptr;
  EXPECT_EQ(ScanvetResDialog(id, &dialog), 0) << id;
  return dialog;
}

// The text is a std::string so that the defaulted comparison looks at characters; with the
// library's const char* it would compare addresses.
struct Item {
  int id;
  int kind;
  std::string text;
  int resource;
  int x, y, width, height;
  int flags;
  bool operator==(const Item&) const = default;
};

// GoogleTest picks this up to print items in failure messages, in place of a dump of their raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Item& i) {
  return out << "{" << i.id << ", kind " << i.kind << ", \"" << i.text << "\", " << i.resource << ", " << i.x << ", "
             << i.y << ", " << i.width << ", " << i.height << ", flags " << i.flags << "}";
}

std::vector<Item> Items(const ScanvetResDialogTemplate& dialog) {
  std::vector<Item> items;
  // The array has no end marker, so item_count alone bounds it. Each text must be non-null, since
  // a std::string is built from it.
  for (int i = 0; i < dialog.item_count; ++i) {
    const ScanvetResDialogItem& item = dialog.items[i];
    items.push_back({item.id, item.kind, item.text, item.resource, item.x, item.y, item.width, item.height,
                     item.flags});
  }
  return items;
}

constexpr int kShown = SCANVET_RES_VISIBLE;

TEST(ResourceDialogs, MainDialog) {
  const ScanvetResDialogTemplate* dialog = Dialog(179);
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->title, "ZQ Scanner Diagnostics");
  EXPECT_STREQ(dialog->font_name, "MS Sans Serif");
  EXPECT_EQ(dialog->font_points, 8);
  EXPECT_EQ(dialog->width, 226);
  EXPECT_EQ(dialog->height, 170);
  // Values follow the fields of Item: id, kind, text, resource, x, y, width, height, flags. The
  // vectors are compared by position, so reordering items in the layout fails the test as well.
  // The list box at the end has flags 0, which means it starts hidden.
  const std::vector<Item> expected = {
      {1148, SCANVET_RES_DEFAULT_PUSH_BUTTON, "&Continue", 0, 20, 140, 50, 14, kShown},
      {1, SCANVET_RES_PUSH_BUTTON, "&Cancel", 0, 155, 140, 50, 14, kShown},
      {1161, SCANVET_RES_ANIMATION, "", 0, 120, 1, 95, 44, kShown | SCANVET_RES_CENTRED | SCANVET_RES_TRANSPARENT},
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
  EXPECT_EQ(Items(*dialog), expected);
}

TEST(ResourceDialogs, WrongModelDialog) {
  const ScanvetResDialogTemplate* dialog = Dialog(191);
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->title, "ZQ Scanner Diagnostics");
  EXPECT_STREQ(dialog->font_name, "MS Sans Serif");
  EXPECT_EQ(dialog->font_points, 8);
  EXPECT_EQ(dialog->width, 207);
  EXPECT_EQ(dialog->height, 111);
  const std::vector<Item> items = Items(*dialog);
  // Stops the test on a wrong count, because the lines below index both items.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, 1170);
  EXPECT_EQ(items[0].kind, SCANVET_RES_STATIC_TEXT);
  EXPECT_EQ(items[0].text,
            "This program was not designed to work with the scanner model you are using.  If your scanner is not "
            "operating properly, consult your scanner documentation.  Click OK to close this program");
  EXPECT_EQ(items[1].id, 1169);
  EXPECT_EQ(items[1].kind, SCANVET_RES_PUSH_BUTTON);
  EXPECT_EQ(items[1].text, "OK");
}

TEST(ResourceDialogs, AboutDialog) {
  const ScanvetResDialogTemplate* dialog = Dialog(100);
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->title, "About scanvet");
  EXPECT_EQ(dialog->width, 217);
  EXPECT_EQ(dialog->height, 55);
  std::vector<std::string> texts;
  // Stays 0 if the dialog has no icon item, which then fails the check for 128. With several icons
  // the last one would count.
  int icon = 0;
  int okButtons = 0;
  for (const Item& item : Items(*dialog)) {
    if (item.kind == SCANVET_RES_ICON) icon = item.resource;
    if (item.kind == SCANVET_RES_STATIC_TEXT) texts.push_back(item.text);
    if (item.kind == SCANVET_RES_DEFAULT_PUSH_BUTTON && item.text == "OK") ++okButtons;
  }
  EXPECT_EQ(icon, 128);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "scanvet Version 1.0");
  // The wording of the second text is left open; it only has to be there.
  EXPECT_FALSE(texts[1].empty());
  EXPECT_EQ(okButtons, 1);
}

// Whatever the layouts hold: items inside their dialog, ids unique, and
// every picture or icon they name present in the library.
TEST(ResourceDialogs, ItemsFitTheirDialogAndNameImagesThatExist) {
  // The ids are listed by hand, so a new dialog is covered only once it is added here.
  for (int id : {100, 179, 191}) {
    const ScanvetResDialogTemplate* dialog = Dialog(id);
    ASSERT_NE(dialog, nullptr);
    std::set<int> ids;
    for (const Item& item : Items(*dialog)) {
      // insert reports false in second when the id is already in the set.
      EXPECT_TRUE(ids.insert(item.id).second) << "dialog " << id << " repeats " << item.id;
      EXPECT_GE(item.x, 0) << item;
      EXPECT_GE(item.y, 0) << item;
      // The right and bottom edges may touch the dialog's border but not cross it. In dialog 179
      // the list box ends at 109 + 11 = 120 of 226 across and 142 + 12 = 154 of 170 down.
      EXPECT_LE(item.x + item.width, dialog->width) << "dialog " << id << ": " << item;
      EXPECT_LE(item.y + item.height, dialog->height) << "dialog " << id << ": " << item;
      // 0 stands for no image and is not an id to look up.
      if (item.resource != 0) {
        const unsigned char* png = nullptr;
        int size = 0;
        EXPECT_EQ(ScanvetResImage(item.resource, &png, &size), 0) << item;
      }
    }
  }
}

TEST(ResourceDialogs, MissingIdsAreReported) {
  // Includes the neighbours of 179 and 191, and 101, which is a string id but not a dialog.
  for (int id : {0, 101, 180, 190, 192}) {
    const ScanvetResDialogTemplate* dialog = nullptr;
    EXPECT_EQ(ScanvetResDialog(id, &dialog), -1) << id;
    EXPECT_EQ(dialog, nullptr);
  }
}

TEST(ResourceImages, MissingIdsAreReported) {
  for (int id : {0, 100, 179, 183, 184, 187, 189, 191}) {
    const unsigned char* png = nullptr;
    // Starts at a value other than 0, so the check below can tell an untouched output from one
    // that was cleared.
    int size = 7;
    EXPECT_EQ(ScanvetResImage(id, &png, &size), -1) << id;
    EXPECT_EQ(png, nullptr);
    EXPECT_EQ(size, 7);
  }
}

}  // namespace
