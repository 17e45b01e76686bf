#pragma once

#include <cstdint>

class MBitmapStrip;

// What the strip peer library read through a strip's virtual operations.
struct StripPeerReport {
  char typeName[16];
  int32_t isStrip;
  int32_t kind;
  int32_t pixelType;
  int32_t bitsPerSample;
  int32_t width;
  int32_t height;
  int32_t bytesPerLine;
  uint32_t dataSize;
  float xResolution;
  float yOrigin;
  int32_t firstLine;
  int32_t fullHeight;
  int32_t userValue;
  int32_t firstByte;         // GetData()[0]
  uint16_t pixel[3];         // GetPixel at (2, 1)
  uint16_t block[2 * 2];     // green of the 2 x 2 block at (1, 0)
  int32_t rowBeyondEdge;     // GetRowSamples one sample too many
  int32_t positionOutside;   // SetPosition outside the strip
};

// Entry of the peer: reads the strip, then sets pixel (0, 0) to (1, 2, 3) and
// the user value to 77.
using StripPeerEntry = int32_t (*)(MBitmapStrip* strip, StripPeerReport* report);
inline constexpr const char* kStripPeerEntryName = "ExerciseStrip";
