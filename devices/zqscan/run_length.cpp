#include "devices/zqscan/run_length.h"

namespace zqscan {
namespace {

constexpr std::size_t kLongestRepeat = 128;   // header 129
constexpr std::size_t kLongestLiteral = 129;  // header 128

}  // namespace

void EncodeRunLengthLine(const uint8_t* line, std::size_t size, std::vector<uint8_t>& out) {
  std::size_t i = 0;
  while (i < size) {
    std::size_t run = 1;
    while (i + run < size && run < kLongestRepeat && line[i + run] == line[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(257 - run));
      out.push_back(line[i]);
      i += run;
      continue;
    }
    // Literal bytes up to the next run of three, which a repeat carries cheaper.
    std::size_t start = i;
    do {
      ++i;
    } while (i < size && i - start < kLongestLiteral &&
             !(i + 2 < size && line[i] == line[i + 1] && line[i] == line[i + 2]));
    out.push_back(static_cast<uint8_t>(i - start - 1));
    out.insert(out.end(), line + start, line + i);
  }
}

}  // namespace zqscan
