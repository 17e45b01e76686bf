// Built as its own shared library: uses a strip made by the test program only
// through the strip's virtual operations.
#include "imaging/tests/strip_peer.h"

#include <cstring>

#include "common/export.h"
#include "imaging/bitmap_strip.h"

// Fills the report from plain getters first, then from positioned reads and two calls that go past
// the edge, and changes the strip last, so the report shows it as it arrived. Returns 1 or 2 for
// the positioned read that failed, 0 otherwise.
SCANVET_EXPORT int32_t ExerciseStrip(MBitmapStrip* strip, StripPeerReport* report) {
  // Copies at most 15 characters and leaves the last byte alone, so the caller must pass a zeroed
  // report.
  std::strncpy(report->typeName, strip->GetTypeName(), sizeof report->typeName - 1);
  report->isStrip = strip->IsKindOf(CLASS_BITMAPSTRIP) ? 1 : 0;
  report->kind = strip->GetKind();
  report->pixelType = strip->GetPixelType();
  report->bitsPerSample = strip->GetBitsPerSample();
  report->width = strip->GetWidth();
  report->height = strip->GetHeight();
  report->bytesPerLine = strip->GetBytesPerLine();
  report->dataSize = strip->GetDataSize();
  report->xResolution = strip->GetXResolution();
  report->yOrigin = strip->GetYOrigin();
  report->firstLine = strip->GetFirstLine();
  report->fullHeight = strip->GetFullHeight();
  report->userValue = strip->GetUserValue();
  report->firstByte = strip->GetData()[0];
  if (strip->SetPosition(2, 1) != 0) {
    return 1;
  }
  strip->GetPixel(report->pixel);
  if (strip->SetPosition(1, 0) != 0 || strip->GetBlockSamples(2, 2, report->block, 1) != 0) {
    return 2;
  }
  strip->SetPosition(0, 0);
  report->rowBeyondEdge = strip->GetRowSamples(strip->GetWidth() + 1, report->block, 0);
  report->positionOutside = strip->SetPosition(0, strip->GetHeight());
  // Sets the position again, so the pixel write doesn't depend on what the refused call left.
  strip->SetPosition(0, 0);
  const uint16_t rgb[3] = {1, 2, 3};
  strip->SetPixel(rgb);
  strip->SetUserValue(77);
  return 0;
}
