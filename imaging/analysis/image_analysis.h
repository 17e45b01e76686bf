#pragma once

#include <cstddef>
#include <cstdint>

#include "common/export.h"
#include "common/mresult.h"

// Measuring functions for test plug-ins: an edge across an area, dips and
// bumps in a profile, and the statistics of a run of samples. They work on the
// caller's memory, keep no state and allocate nothing. The program and the
// reference-mark plug-in export them under these C names, so the records below
// keep their layout on every target.

// Parameter block of FindEdge, passed by value.
struct EdgeSearch {
  int16_t start;   // first pixel along the search axis that is searched
  int16_t width;   // pixels per row (the row stride of the pixel array)
  int16_t height;  // rows
  char axis;       // 'X': along rows; anything else: along columns
  float nominal;   // expected position in inches; negative searches backwards
  int16_t threshold;
  char polarity;  // 'U' rising only, 'D' falling only, anything else both
  float xResolution;
  float yResolution;
};

// Parameter block of CheckDirt, passed by value. The unnamed fields are part
// of the record but not read.
struct DirtSearch {
  int16_t start;
  int16_t end;  // the search stops before end - 4 * width
  int16_t unused[5];
  int16_t narrowWidth;
  int16_t midWidth;
  int16_t wideWidth;
  int16_t narrowThreshold;
  int16_t midThreshold;
  int16_t wideThreshold;
  int16_t reserved;
};

// What CheckDirt found in one pass.
struct DirtHit {
  int16_t firstPosition;
  int16_t firstValue;
  int16_t maxValue;
  int16_t maxPosition;
};

// Filled by CheckDirt: the narrow, mid and wide pass. Cleared by the caller.
struct DirtResult {
  DirtHit pass[3];
};

static_assert(sizeof(EdgeSearch) == 24);
static_assert(offsetof(EdgeSearch, width) == 2);
static_assert(offsetof(EdgeSearch, height) == 4);
static_assert(offsetof(EdgeSearch, axis) == 6);
static_assert(offsetof(EdgeSearch, nominal) == 8);
static_assert(offsetof(EdgeSearch, threshold) == 12);
static_assert(offsetof(EdgeSearch, polarity) == 14);
static_assert(offsetof(EdgeSearch, xResolution) == 16);
static_assert(offsetof(EdgeSearch, yResolution) == 20);
static_assert(sizeof(DirtSearch) == 28);
static_assert(offsetof(DirtSearch, narrowWidth) == 14);
static_assert(offsetof(DirtSearch, wideThreshold) == 24);
static_assert(sizeof(DirtResult) == 24);

// Mean sub-pixel position of the first counting edge of every line of a
// width x height area (row by row), in inches from `nominal`: forwards
// mean - nominal, backwards -nominal - mean. `direction` (2 bytes) receives
// "r" or "f". MR_NULL_PARAMETER when a pointer is missing, MR_BAD_EDGE_DIRECTION
// when lines disagree, MR_EDGE_NOT_FOUND when no line has an edge (also for
// a negative start or size, which would leave the area); `result` is written
// on success only.
SCANVET_EXPORT MRESULT FindEdge(EdgeSearch search, const uint16_t* pixels, char* direction,
                                float* result);

// Compares block means two blocks apart along `profile` in a narrow, mid and
// wide pass and raises the hits in `result`; it reads profile[start] up to at
// most profile[end - 1]. A pass whose block width is 0 or less searches
// nothing. MR_NULL_PARAMETER when a pointer is missing.
SCANVET_EXPORT MRESULT CheckDirt(DirtSearch search, const int16_t* profile, DirtResult* result);

// Minimum, maximum, mean and population standard deviation of `count`
// samples, each stored where its pointer is present. Nothing is written for a
// count of 0 or less. Always MR_OKAY.
SCANVET_EXPORT MRESULT OpCalc(const uint16_t* samples, int32_t count, float* minimum,
                              float* maximum, float* mean, float* deviation);
