/*
 * Stores the four edges as given, without putting them in order, and shifts opposite edges
 * together.
 */
#include "imaging/float_rect.h"

void FloatRect::Set(float l, float t, float r, float b) {
  left = l;
  top = t;
  right = r;
  bottom = b;
}

void FloatRect::Offset(float dx, float dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

bool FloatRect::IsEmpty() const { return right - left <= 0.0f && bottom - top <= 0.0f; }
