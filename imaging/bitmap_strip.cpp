#include "imaging/bitmap_strip.h"

MBitmapStrip::~MBitmapStrip() = default;

bool MBitmapStrip::IsKindOf(int32_t classId) const {
  return classId == CLASS_BITMAPSTRIP || MBitmap::IsKindOf(classId);
}

void MBitmapStrip::CopyAttributes(const MBitmap& source) {
  if (source.IsKindOf(CLASS_BITMAPSTRIP)) {
    const auto& strip = static_cast<const MBitmapStrip&>(source);
    m_firstLine = strip.GetFirstLine();
    m_fullHeight = strip.GetFullHeight();
  }
  MBitmap::CopyAttributes(source);
}

// Assign copies the strip fields through AssignAttributes; copying the
// attributes before it as well would drop the old buffer without freeing it.
MBitmapStrip& MBitmapStrip::AssignStrip(const MBitmapStrip& source) {
  if (&source != this) {
    Assign(source);
  }
  return *this;
}

const char* MBitmapStrip::GetTypeName() const { return "MBITMAPSTRIP"; }

void MBitmapStrip::SetFirstLine(int32_t line) { m_firstLine = line; }

void MBitmapStrip::SetFullHeight(int32_t lines) { m_fullHeight = lines; }

int32_t MBitmapStrip::GetFirstLine() const { return m_firstLine; }

int32_t MBitmapStrip::GetFullHeight() const { return m_fullHeight; }
