/*
 * Wraps another codec so that it sees differences between neighbouring pixels instead of the
 * samples themselves. Encoding takes the differences line by line before the inner codec runs;
 * decoding lets the inner codec fill the output first and then sums in place.
 */
#include "imaging/tiff/detail/predictor.h"

#include <vector>

namespace {

class HorizontalPredictor : public Codec {
 public:
  HorizontalPredictor(std::unique_ptr<Codec> inner, int samplesPerPixel, size_t rowBytes)
      : m_inner(std::move(inner)), m_samples(static_cast<size_t>(samplesPerPixel)),
        m_rowBytes(rowBytes) {}

  int BeginStrip(ByteSink& sink) override { return m_inner->BeginStrip(sink); }
  int EndStrip() override { return m_inner->EndStrip(); }

  // The caller's line stays as it is: the differences go to a line of our own.
  int EncodeRow(const uint8_t* row, size_t size) override {
    m_row.resize(size);
    for (size_t i = 0; i < size && i < m_samples; ++i) m_row[i] = row[i];
    // Differences wrap modulo 256: with three samples, 10 20 30 12 19 30 becomes 10 20 30 2 255 0.
    for (size_t i = m_samples; i < size; ++i) {
      m_row[i] = static_cast<uint8_t>(row[i] - row[i - m_samples]);
    }
    return m_inner->EncodeRow(m_row.data(), size);
  }

  int DecodeStrip(ByteSource& source, uint8_t* out, size_t size) override {
    int status = m_inner->DecodeStrip(source, out, size);
    if (status != TIFF_OK) return status;
    for (size_t start = 0; start + m_rowBytes <= size; start += m_rowBytes) {
      uint8_t* row = out + start;
      // Must run upwards: row[i - m_samples] has to be restored already. 20 + 255 wraps back to
      // 19.
      for (size_t i = m_samples; i < m_rowBytes; ++i) {
        row[i] = static_cast<uint8_t>(row[i] + row[i - m_samples]);
      }
    }
    return TIFF_OK;
  }

 private:
  std::unique_ptr<Codec> m_inner;
  size_t m_samples;
  size_t m_rowBytes;
  std::vector<uint8_t> m_row;
};

}  // namespace

std::unique_ptr<Codec> MakeHorizontalPredictor(std::unique_ptr<Codec> inner, int samplesPerPixel,
                                               size_t rowBytes) {
  return std::make_unique<HorizontalPredictor>(std::move(inner), samplesPerPixel, rowBytes);
}
