#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zqscan {

// Appends one line in the scanner's run-length form: each run starts with a
// header byte h; h up to 128 is followed by h + 1 literal bytes, h above 128
// by one byte to repeat 257 - h times. Runs never cross the line's end.
void EncodeRunLengthLine(const uint8_t* line, std::size_t size, std::vector<uint8_t>& out);

}  // namespace zqscan
