#include "devices/zqscan/target_scan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "devices/zqscan/run_length.h"

namespace zqscan {
namespace {

constexpr std::size_t kBandBytes = 1 << 18;  // a band is at most this much, or one line
constexpr int kMostBandLines = 64;

std::optional<target::SampleForm> FormOf(const ViewFormat& f) {
  using target::SampleForm;
  if (f.dataType == 0 && f.bitsPerPixel == 1) return SampleForm::LineArt;
  if (f.dataType == 4 && f.bitsPerPixel == 4) return SampleForm::Grey4;
  if (f.dataType == 4 && f.bitsPerPixel == 8) return SampleForm::Grey8;
  if (f.dataType == 4 && f.bitsPerPixel == 10) return SampleForm::Grey10;
  if (f.dataType == 5 && f.bitsPerPixel == 24) return SampleForm::Colour24;
  if (f.dataType == 5 && f.bitsPerPixel == 30) return SampleForm::Colour30;
  return std::nullopt;
}

// The order in which the lines of two views leave the scanner: the view of
// the lower Y resolution sends one line for every whole ratio of the other's
// lines, placed near the middle of them. One view always sends.
class LineOrder {
 public:
  LineOrder(int yResolution0, int yResolution1) {
    if (yResolution0 <= yResolution1) {
      int q = yResolution1 / yResolution0;
      int r = (q / 2 + 1) % q;
      m_period = {1, q};
      m_counter = {0, r};
      m_current = r != 0 ? 1 : 0;
    } else {
      int q = yResolution0 / yResolution1;
      m_period = {q, 1};
      m_counter = {q / 2, 0};
      m_current = 0;
    }
  }

  int Next() {
    int view = m_current;
    if (++m_counter[static_cast<std::size_t>(view)] == m_period[static_cast<std::size_t>(view)]) {
      m_counter[static_cast<std::size_t>(view)] = 0;
      m_current = 1 - view;
    }
    return view;
  }

 private:
  std::array<int, 2> m_period{1, 1};
  std::array<int, 2> m_counter{0, 0};
  int m_current = 0;
};

// One view's lines, drawn a band at a time.
struct ViewLines {
  std::unique_ptr<target::Renderer> renderer;
  bool compressed = false;
  int lines = 0;
  int next = 0;  // the next line to send
  std::size_t bytesPerLine = 0;
  std::vector<uint8_t> band;
  int bandFirst = 0;
  int bandLines = 0;

  bool Done() const { return next >= lines; }

  // The next line's bytes, drawing the next band when the last is used up.
  const uint8_t* TakeLine() {
    if (next >= bandFirst + bandLines) {
      int most = static_cast<int>(std::clamp<std::size_t>(kBandBytes / bytesPerLine, 1, kMostBandLines));
      bandFirst = next;
      bandLines = std::min(most, lines - next);
      band.resize(bytesPerLine * static_cast<std::size_t>(bandLines));
      if (!renderer->Render(bandFirst, bandLines, band.data(), band.size())) std::fill(band.begin(), band.end(), 0);
    }
    return band.data() + bytesPerLine * static_cast<std::size_t>(next++ - bandFirst);
  }
};

class TargetScan : public ScanStream {
 public:
  TargetScan(std::vector<ViewLines> views, LineOrder order) : m_views(std::move(views)), m_order(order) {}

  std::size_t Read(uint8_t* out, std::size_t capacity) override {
    std::size_t done = 0;
    while (done < capacity && (m_left > 0 || NextLine())) {
      std::size_t n = std::min(m_left, capacity - done);
      std::memcpy(out + done, m_pending, n);
      m_pending += n;
      m_left -= n;
      done += n;
    }
    return done;
  }

 private:
  bool NextLine() {
    auto view = static_cast<std::size_t>(m_views.size() == 2 ? m_order.Next() : 0);
    if (m_views[view].Done()) {
      // A view that ended early leaves the other to send the rest.
      auto left = std::find_if(m_views.begin(), m_views.end(), [](const ViewLines& v) { return !v.Done(); });
      if (left == m_views.end()) return false;
      view = static_cast<std::size_t>(left - m_views.begin());
    }
    ViewLines& v = m_views[view];
    const uint8_t* line = v.TakeLine();
    if (v.compressed) {
      m_encoded.clear();
      EncodeRunLengthLine(line, v.bytesPerLine, m_encoded);
      m_pending = m_encoded.data();
      m_left = m_encoded.size();
    } else {
      m_pending = line;
      m_left = v.bytesPerLine;
    }
    return true;
  }

  std::vector<ViewLines> m_views;
  LineOrder m_order;
  std::vector<uint8_t> m_encoded;
  const uint8_t* m_pending = nullptr;
  std::size_t m_left = 0;
};

ViewLines LinesOf(const ViewFormat& f, const target::Optics& optics) {
  ViewLines v;
  std::optional<target::SampleForm> form = FormOf(f);
  if (!form || f.pixelsPerLine <= 0 || f.lines <= 0) return v;
  target::Window w;
  w.left = f.xPosition / 300.0;
  w.top = f.yPosition / 300.0;
  w.pixelsPerLine = f.pixelsPerLine;
  w.lines = f.lines;
  w.xResolution = f.xResolution;
  w.yResolution = f.yResolution;
  w.form = *form;
  w.inkSense = !f.negative;
  w.mirror = f.mirror;
  target::Optics own = optics;
  own.seed += static_cast<uint64_t>(f.view);  // each view has noise of its own
  std::string why;
  v.renderer = target::Renderer::Create(w, own, why);
  // A window the drawing refuses sends nothing, like one of no lines.
  if (!v.renderer || v.renderer->BytesPerLine() != static_cast<std::size_t>(f.bytesPerLine)) return {};
  v.compressed = f.compression != 0;
  v.lines = f.lines;
  v.bytesPerLine = v.renderer->BytesPerLine();
  return v;
}

}  // namespace

ScanRenderer MakeTargetRenderer(const target::Optics& optics) {
  return [optics](const std::vector<ViewFormat>& formats) -> std::unique_ptr<ScanStream> {
    if (formats.empty() || formats.size() > 2) return nullptr;
    std::vector<ViewLines> views;
    for (const ViewFormat& f : formats) views.push_back(LinesOf(f, optics));
    LineOrder order(std::max(1, formats.front().yResolution), std::max(1, formats.back().yResolution));
    return std::make_unique<TargetScan>(std::move(views), order);
  };
}

}  // namespace zqscan
