/*
 * Checks the run-length line encoder in two ways: against codes worked out by hand for short lines
 * and lines at the run limits, and by sending pseudo-random lines through the host-style decoder
 * and back. The fixed generator seed gives the same lines on every run.
 */
#include "devices/zqscan/run_length.h"

#include "devices/zqscan/tests/line_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace zqscan {
namespace {

Bytes Encode(const Bytes& line) {
  Bytes out;
  EncodeRunLengthLine(line.data(), line.size(), out);
  return out;
}

TEST(RunLengthTest, EncodesTheShortestRuns) {
  EXPECT_EQ(Encode({0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44}), (Bytes{0xfd, 0x00, 0x03, 0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(Encode({0x7f, 0x7f, 0x7f, 0x7f}), (Bytes{0xfd, 0x7f}));
  EXPECT_EQ(Encode({5}), (Bytes{0x00, 5}));
  EXPECT_EQ(Encode({}), Bytes{});
  // 128 copies is the longest repeat, 129 bytes the longest literal.
  Bytes same(300, 9);
  // A header h above 128 stands for 257 - h copies, so 300 bytes split into 128 + 128 + 44: 129
  // gives 128 and 0xd5 (213) gives 44.
  EXPECT_EQ(Encode(same), (Bytes{129, 9, 129, 9, 0xd5, 9}));
  Bytes ramp(130);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i);
  Bytes code = Encode(ramp);
  EXPECT_EQ(code.size(), 132u);
  EXPECT_EQ(code[0], 128);
  // The first literal fills code[0] to code[129]; the last byte needs a header of its own, 0 for
  // one literal.
  EXPECT_EQ(code[130], 0);
}

TEST(RunLengthTest, AnyLineComesBackWhole) {
  std::mt19937 random(3);
  for (std::size_t size : {1u, 2u, 3u, 127u, 128u, 129u, 130u, 257u, 4000u}) {
    for (int values : {2, 4, 256}) {
      Bytes line(size);
      for (uint8_t& b : line) b = static_cast<uint8_t>(random() % static_cast<unsigned>(values));
      Bytes code = Encode(line);
      std::size_t used = 0;
      EXPECT_EQ(DecodeRunLengthLine(code, size, used), line) << size << " " << values;
      EXPECT_EQ(used, code.size());
      // The bound is one header per started 129 bytes, as if the line were all literals: 130 bytes
      // may take 130 + 2 = 132.
      EXPECT_LE(code.size(), size + (size + 128) / 129);
    }
  }
}

}  // namespace
}  // namespace zqscan
