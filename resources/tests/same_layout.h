/*
 * Compares two dialog layouts field by field with non-fatal checks, so one run reports each field
 * that differs, with the item's id attached to failures inside the loop.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "resources/scanvet_res.h"

// Expects a dialog layout read back from somewhere to equal the table's,
// item by item.
inline void ExpectSameLayout(const ScanvetResDialogTemplate& read, const ScanvetResDialogTemplate& layout) {
  EXPECT_STREQ(read.title, layout.title);
  EXPECT_STREQ(read.font_name, layout.font_name);
  EXPECT_EQ(read.font_points, layout.font_points);
  EXPECT_EQ(read.width, layout.width);
  EXPECT_EQ(read.height, layout.height);
  // Fatal, unlike the other checks: it returns from this helper before the loop could index past
  // the end of a shorter item array in `read`.
  ASSERT_EQ(read.item_count, layout.item_count);
  for (int i = 0; i < layout.item_count; ++i) {
    const ScanvetResDialogItem& got = read.items[i];
    const ScanvetResDialogItem& item = layout.items[i];
    SCOPED_TRACE("item " + std::to_string(item.id));
    EXPECT_EQ(got.id, item.id);
    EXPECT_EQ(got.kind, item.kind);
    EXPECT_STREQ(got.text, item.text);
    EXPECT_EQ(got.resource, item.resource);
    EXPECT_EQ(got.x, item.x);
    EXPECT_EQ(got.y, item.y);
    EXPECT_EQ(got.width, item.width);
    EXPECT_EQ(got.height, item.height);
    EXPECT_EQ(got.flags, item.flags);
  }
}
