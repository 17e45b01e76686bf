/*
 * Finds where the lines of an area cross a threshold and averages the crossings to a sub-pixel
 * position. FindEdge turns the axis and the sign of the nominal into a start, a signed step and a
 * length, so one loop serves all four search directions. Each line gives at most its first
 * counting edge, and all of them must go the same way.
 */
#include <cstddef>
#include <cstdint>

#include "imaging/analysis/image_analysis.h"

namespace {

// One line of the search: its first pixel, the signed distance between
// neighbours and how many pixels it covers.
struct SearchGeometry {
  int32_t lines;
  int32_t length;
  ptrdiff_t step;
  bool backwards;
  bool alongRows;
};

// Going backwards the walk begins at the far end and ignores start, which has already shortened
// the length instead. A row of 5 with start 2 is walked over columns 4, 3 and 2.
const uint16_t* LineStart(const EdgeSearch& search, const SearchGeometry& geometry,
                          const uint16_t* pixels, int32_t line) {
  const ptrdiff_t width = search.width;
  if (geometry.alongRows) {
    return pixels + line * width + (geometry.backwards ? width - 1 : search.start);
  }
  return pixels + (geometry.backwards ? search.height - 1 : search.start) * width + line;
}

}  // namespace

MRESULT FindEdge(EdgeSearch search, const uint16_t* pixels, char* direction, float* result) {
  if (!pixels || !direction || !result) return MR_NULL_PARAMETER;

  SearchGeometry geometry;
  geometry.alongRows = search.axis == 'X';
  geometry.backwards = search.nominal < 0.0f;
  geometry.lines = geometry.alongRows ? search.height : search.width;
  geometry.length = (geometry.alongRows ? search.width : search.height) - search.start;
  geometry.step = geometry.alongRows ? 1 : search.width;
  if (geometry.backwards) geometry.step = -geometry.step;
  // A negative start or size would walk outside the area; a line of fewer
  // than two pixels holds no edge.
  if (search.start < 0 || search.width < 0 || search.height < 0 || geometry.length < 2) {
    return MR_EDGE_NOT_FOUND;
  }

  const int32_t threshold = search.threshold;
  double sum = 0.0;
  int32_t edges = 0;
  char found = '\0';
  for (int32_t line = 0; line < geometry.lines; ++line) {
    const uint16_t* first = LineStart(search, geometry, pixels, line);
    for (int32_t k = 1; k < geometry.length; ++k) {
      const int32_t current = first[(k - 1) * geometry.step];
      const int32_t next = first[k * geometry.step];
      // A pixel equal to the threshold belongs to the upper side. Either kind of edge thus has two
      // different values, and the divisions below never divide by zero.
      const bool rising = current < threshold && threshold <= next;
      const bool falling = current >= threshold && threshold > next;
      // An edge of the unwanted polarity is passed over and the line is searched on.
      if ((rising && search.polarity == 'D') || (falling && search.polarity == 'U') ||
          (!rising && !falling)) {
        continue;
      }
      const char letter = rising ? 'r' : 'f';
      if (!found) {
        found = letter;
        direction[0] = letter;
        direction[1] = '\0';
      } else if (letter != found) {
        // The direction of the earlier lines has been stored by now; only the result stays
        // untouched.
        return MR_BAD_EDGE_DIRECTION;
      }
      const double fraction = rising ? double(next - threshold) / (next - current)
                                     : double(threshold - next) / (current - next);
      // For 0 0 100 100 and threshold 50, k = 2 and the fraction is 0.5: forwards 2 - 0.5 = 1.5,
      // backwards 3 - 0.5 = 2.5 pixels.
      sum += (geometry.backwards ? k + 1 : k) - fraction;
      ++edges;
      break;
    }
  }
  if (edges == 0) return MR_EDGE_NOT_FOUND;

  // Divides by the lines that had an edge, not by all lines, then turns pixels into inches.
  const double mean =
      sum / edges / (geometry.alongRows ? search.xResolution : search.yResolution);
  *result = static_cast<float>(geometry.backwards ? -search.nominal - mean
                                                  : mean - search.nominal);
  return MR_OKAY;
}
