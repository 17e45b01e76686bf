#pragma once

#include "imaging/bitmap.h"

// A horizontal band of a taller image: knows the line of the full image at
// which it starts and the full image's height, so it can be put back.
// The virtual operations continue MBitmap's fixed order.
class MBitmapStrip : public MBitmap {
 public:
  MBitmapStrip() = default;

  ~MBitmapStrip() override;
  bool IsKindOf(int32_t classId) const override;
  // Also takes firstLine and fullHeight when the source is a strip.
  void CopyAttributes(const MBitmap& source) override;

  virtual MBitmapStrip& AssignStrip(const MBitmapStrip& source);
  virtual const char* GetTypeName() const;  // "MBITMAPSTRIP"
  virtual void SetFirstLine(int32_t line);
  virtual void SetFullHeight(int32_t lines);
  virtual int32_t GetFirstLine() const;
  virtual int32_t GetFullHeight() const;

 private:
  int32_t m_firstLine = 0;
  int32_t m_fullHeight = 0;
};
