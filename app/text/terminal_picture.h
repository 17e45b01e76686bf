#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "testhandler/run_record.h"  // RgbPicture

// The dialog's pictures for the terminal: drawn in it when it shows colour,
// else written as PNG files for the user to open.


// Reads a non-interlaced PNG of 8-bit grey, RGB or RGBA samples, alpha laid
// over white. False for anything else or a damaged file.
bool DecodePng(std::span<const unsigned char> png, RgbPicture& picture);

// The pictures in a row, a blank of `gap` pixels between them, on white,
// aligned at their tops.
RgbPicture SideBySide(const std::vector<RgbPicture>& pictures, int gap);

// Whether the standard output is a terminal that shows 24-bit colour:
// a TTY whose TERM is set and not "dumb", and that says it takes colour
// (COLORTERM set, or TERM naming "color" or "256").
bool TerminalShowsColour(bool isTty, const char* term, const char* colorTerm);

// The picture scaled to fit `columns` characters, two pixels a character
// (upper half blocks, the upper pixel as foreground), in 24-bit colour.
std::string HalfBlockArt(const RgbPicture& picture, int columns);
