// The resource library ScanvetRes.so: the texts, dialog layouts, pictures and
// icons of scanvet. The program loads it by name and looks these entries up;
// everything that crosses is a plain structure of fixed widths or bytes.
#pragma once

#include <cstdint>

extern "C" {

// Kinds of dialog items.
enum : int32_t {
  SCANVET_RES_STATIC_TEXT = 1,
  SCANVET_RES_PUSH_BUTTON = 2,
  SCANVET_RES_DEFAULT_PUSH_BUTTON = 3,
  SCANVET_RES_PICTURE = 4,    // a bitmap picture: ScanvetResImage(resource)
  SCANVET_RES_ICON = 5,       // an icon: ScanvetResImage(resource)
  SCANVET_RES_ANIMATION = 6,  // plays a clip; the clip is a file, not a resource
  SCANVET_RES_LIST_BOX = 7,
  SCANVET_RES_GROUP_BOX = 8,
};

// Item flags.
enum : int32_t {
  SCANVET_RES_VISIBLE = 1,      // shown when the dialog opens
  SCANVET_RES_CENTRED = 2,      // animation: the clip is centred in the item
  SCANVET_RES_TRANSPARENT = 4,  // animation: the clip's background shows the dialog
};

// One item of a dialog. Positions and sizes are dialog units.
struct ScanvetResDialogItem {
  int32_t id;        // control id
  int32_t kind;      // SCANVET_RES_STATIC_TEXT...
  const char* text;  // text shown when the dialog opens, "" for none; never null
  int32_t resource;  // picture or icon shown when the dialog opens, 0 for none
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
  int32_t flags;  // SCANVET_RES_VISIBLE...
};

// A dialog layout. Width and height are those of the client area in dialog
// units; the dialog font's average character width and height turn them into
// pixels (x px = dlu * width / 4, y px = dlu * height / 8).
struct ScanvetResDialogTemplate {
  const char* title;
  const char* font_name;
  int32_t font_points;
  int32_t width;
  int32_t height;
  int32_t item_count;
  const ScanvetResDialogItem* items;
};

// Copies string `id` NUL-terminated into `text` (cut to size - 1 bytes; text
// may be null when size is 0) and returns its full length, or -1 when the
// library has no such string.
int ScanvetResString(int id, char* text, int size);

// Points `dialog` at the static layout of dialog `id` and returns 0, or
// returns -1 when the library has no such dialog.
int ScanvetResDialog(int id, const ScanvetResDialogTemplate** dialog);

// Points `png` at the PNG bytes of picture or icon `id` and sets `size` to
// their count; returns 0, or -1 when the library has no such picture or icon.
int ScanvetResImage(int id, const unsigned char** png, int* size);

}  // extern "C"
