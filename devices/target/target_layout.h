#pragma once

#include <span>

// The printed colour test target: every element, in inches on the bed, with
// the target lying face down in the top-right corner of the bed at its
// nominal place. The scanner sees the printed face, so these are the
// positions a scan shows (x to the right, y downwards from the bed's top-left
// corner). The renderer draws from this table and target_layout_tool writes
// the shipped target description from it, so the two cannot drift.
namespace target {

// Reflectance of each channel, 0 black to 1 white.
struct Colour {
  float red, green, blue;
};

enum class Shape {
  Sheet,      // the target's paper
  Solid,      // one ink rectangle
  XBars,      // vertical dark bars: contrast along x
  YBars,      // horizontal dark bars: contrast along y
  HalfDark,   // left half ink, right half paper: the reference contrast
  Photo,      // the photograph-like picture
};

struct Rect {
  double left, top, width, height;
  double Right() const { return left + width; }
  double Bottom() const { return top + height; }
};

struct LayoutElement {
  const char* name;  // its entry in the target description
  Shape shape;
  Rect area;
  Colour colour;           // the ink (dark bars, dark half); the paper for Sheet
  double linePairsPerInch; // bars: dark plus light bar per inch; a group holds whole pairs
};

// In drawing order; elements other than the sheet never overlap.
std::span<const LayoutElement> Layout();

// The sheet: the first element.
const LayoutElement& Sheet();

// The white lid over the bed, seen wherever the target is not.
Colour LidColour();

}  // namespace target
