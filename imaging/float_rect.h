#pragma once

// A rectangle in inches (or the units its user states).
class FloatRect {
 public:
  void Set(float l, float t, float r, float b);
  void Offset(float dx, float dy);
  // True only when both the width and the height are zero or negative.
  virtual bool IsEmpty() const;

  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
};
