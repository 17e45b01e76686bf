// The Windows resource formats the program reads from its resource library:
// extended dialog templates, device-independent bitmaps and icon groups.
// Plain bytes in, so they are read (and tested) on any system.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "resources/scanvet_res.h"

// A dialog layout read from a template, owning the texts `layout` points at.
struct DialogLayoutCopy {
  DialogLayoutCopy() = default;
  DialogLayoutCopy(const DialogLayoutCopy&) = delete;
  DialogLayoutCopy& operator=(const DialogLayoutCopy&) = delete;

  ScanvetResDialogTemplate layout{};
  std::deque<std::string> texts;  // a deque: the layout's pointers stay put
  std::vector<ScanvetResDialogItem> items;
};

// Reads a DLGTEMPLATEEX: the dialog's size, title and font, and each item's
// id, rectangle, kind (from its window class and style), visibility, text or
// picture/icon id. Null with `error` set for damaged bytes or an item of a
// kind the program does not know.
std::unique_ptr<DialogLayoutCopy> ReadDialogTemplate(std::span<const uint8_t> bytes, std::string& error);

// Pixels as red, green, blue, alpha, rows top-down.
struct RgbaPixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Reads a bitmap resource (a DIB: the BMP file less its file header) of 24
// bits a pixel, or of 32 with or without an alpha mask. Nothing with `error`
// set for other formats or damaged bytes.
std::optional<RgbaPixels> ReadDib(std::span<const uint8_t> dib, std::string& error);

// The resource id of the largest image an icon group lists, nothing for a
// damaged or empty group.
std::optional<int> IconGroupImageId(std::span<const uint8_t> group);

// Whether an icon image is a PNG file (the ICO form of images this library's
// icons take) rather than a DIB.
bool IsPng(std::span<const uint8_t> bytes);
