// The reference-mark test: finds one vertical and one horizontal edge of the
// target's reference mark in the first test area, checks where they lie and
// hands the measured shift back to the program.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "common/error_info.h"
#include "common/export.h"
#include "common/mresult.h"
#include "common/param_file.h"
#include "imaging/analysis/image_analysis.h"
#include "imaging/bitmap.h"
#include "imaging/tiff/disk_file.h"
#include "plugin_api/measurement_sink.h"
#include "plugin_api/plugin_entries.h"
#include "plugin_api/report_writer.h"
#include "plugin_api/test_context.h"

SCANVET_EXPORT void GetTestNameVersion(char* name, char* version);
SCANVET_EXPORT MRESULT RunTest(TestContext* context);
static_assert(std::is_same_v<decltype(&GetTestNameVersion), GetTestNameVersionProc>);
static_assert(std::is_same_v<decltype(&RunTest), RunTestProc>);

namespace {

constexpr char kTestSection[] = "[TEST SECTION]";
constexpr char kTargetSection[] = "[REFERNCE TEST]";
// A location or raw result that was never measured.
constexpr float kUnmeasured = -100.0f;

// One of the two edge searches: its area, nominal position and findings.
struct EdgeTest {
  char axis;
  MRESULT outOfSpec;
  const char* quantity;
  const char* edgeLabel;
  float xStart = 0.0f;
  float yStart = 0.0f;
  float xExtent = 0.0f;
  float yExtent = 0.0f;
  float nominal = 0.0f;
  float delta = 0.0f;
  float raw = kUnmeasured;
  float location = kUnmeasured;

  bool Measured() const { return raw != kUnmeasured; }
};

// A file the test may read: it opens for reading.
bool Readable(const char* path) {
  MDiskFile file(path);
  if (file.OpenRead() != MR_OKAY) return false;
  file.Close();
  return true;
}

// Pixels of an area edge: the extent at the resolution, rounded. -1 when that
// is no size an edge search can take.
int32_t PixelCount(float inches, float resolution) {
  const float pixels = inches * resolution + 0.5f;
  return pixels >= 0.0f && pixels < 32768.0f ? static_cast<int32_t>(pixels) : -1;
}

class ReferenceTest {
 public:
  explicit ReferenceTest(TestContext& context)
      : m_context(context), m_errors(context.errors), m_report(context.logger) {}

  MRESULT Run() {
    for (const char* path : {m_context.configFile, m_context.indTargetFile}) {
      if (Readable(path)) continue;
      // Named, so that the user knows which file to look at.
      m_errors->code = MR_FILE_PRIV_ERROR;
      SetErrorFile(*m_errors, path);
      return MR_FILE_PRIV_ERROR;
    }
    if (MRESULT result = ReadParameters(); result != MR_OKAY) return result;
    if (Measure(m_x) == MR_OUT_OF_MEMORY || Measure(m_y) == MR_OUT_OF_MEMORY) {
      return MR_OUT_OF_MEMORY;
    }
    if (m_context.logger && m_context.logger->SaveToTextFile()) WriteReport();
    if (m_errors->code == MR_OKAY) {
      // An axis whose area could not be read moves nothing.
      m_context.xOffset = m_x.Measured() ? m_x.raw : 0.0f;
      m_context.yOffset = m_y.Measured() ? m_y.raw : 0.0f;
    }
    return m_errors->code;
  }

 private:
  MRESULT ReadParameters() {
    {
      ParamFile file(m_context.configFile, m_errors);
      if (file.Status() != MR_OKAY) return file.Status();
      file.GetFloat(kTestSection, "xtest_xstart", m_x.xStart);
      file.GetFloat(kTestSection, "xtest_ystart", m_x.yStart);
      file.GetFloat(kTestSection, "xtest_xext", m_x.xExtent);
      file.GetFloat(kTestSection, "xtest_yext", m_x.yExtent);
      file.GetFloat(kTestSection, "xtest_nominal", m_x.nominal);
      file.GetFloat(kTestSection, "ytest_xstart", m_y.xStart);
      file.GetFloat(kTestSection, "ytest_ystart", m_y.yStart);
      file.GetFloat(kTestSection, "ytest_xext", m_y.xExtent);
      file.GetFloat(kTestSection, "ytest_yext", m_y.yExtent);
      file.GetFloat(kTestSection, "ytest_nominal", m_y.nominal);
      file.GetFloat(kTestSection, "min_range", m_minRange);
      file.GetFloat(kTestSection, "max_range", m_maxRange);
      if (m_errors->code != MR_OKAY) return m_errors->code;
    }
    ParamFile file(m_context.indTargetFile, m_errors);
    if (file.Status() != MR_OKAY) return file.Status();
    file.GetFloat(kTargetSection, "x_delta", m_x.delta);
    file.GetFloat(kTargetSection, "y_delta", m_y.delta);
    return m_errors->code;
  }

  // MR_OUT_OF_MEMORY when the samples cannot be had; otherwise the findings
  // go into the test and the error record.
  MRESULT Measure(EdgeTest& test) {
    MBitmap* area = m_context.areaImages ? m_context.areaImages[0] : nullptr;
    // An area the bitmap cannot deliver (no bitmap, a corner off it, a size
    // no search takes) leaves this test unmeasured.
    if (!area || area->SetPositionInches(test.xStart, test.yStart) != MR_OKAY) return Unreadable(test);
    const int32_t width = PixelCount(test.xExtent, area->GetXResolution());
    const int32_t height = PixelCount(test.yExtent, area->GetYResolution());
    if (width < 0 || height < 0) return Unreadable(test);

    std::unique_ptr<uint16_t[]> samples(new (std::nothrow)
                                            uint16_t[static_cast<size_t>(width) * height + 1]);
    if (!samples) return MR_OUT_OF_MEMORY;
    if (area->GetBlockSamples(width, height, samples.get(), 1) != MR_OKAY) return Unreadable(test);

    EdgeSearch search{};
    search.start = 0;
    search.width = static_cast<int16_t>(width);
    search.height = static_cast<int16_t>(height);
    search.axis = test.axis;
    search.nominal = test.nominal;
    search.threshold =
        static_cast<int16_t>(static_cast<int32_t>(std::ldexp(1.0, area->GetBitsPerSample() - 1)));
    search.polarity = ' ';
    search.xResolution = area->GetXResolution();
    search.yResolution = area->GetYResolution();
    char direction[2] = {};
    float raw = 0.0f;
    const MRESULT found = FindEdge(search, samples.get(), direction, &raw);
    if (found == MR_OKAY) MarkEdge(test, *area, width, height, raw);
    if (found != MR_OKAY) {
      Fail(found);
    } else if (std::strcmp(direction, "f") != 0) {
      Fail(MR_REFER_BAD_EDGE_DIRECTION);
    } else {
      test.raw = raw;
      test.location = -raw - test.delta;
      const bool inRange = !(test.location < m_minRange || test.location > m_maxRange);
      if (!inRange) Fail(test.outOfSpec);
      RecordLocation(test, inRange);
      // The Y area follows the size of the X deviation, whatever its sign.
      if (&test == &m_x) m_y.xStart -= std::fabs(raw);
    }
    return MR_OKAY;
  }

  void RecordLocation(const EdgeTest& test, bool passed) {
    if (!m_context.measurements) return;
    m_context.measurements->Record(
        {test.quantity, "inch", 0, -1, test.location, m_minRange, m_maxRange, passed, nullptr});
  }

  // A test whose area the bitmap cannot deliver is left unmeasured, and the
  // page says why.
  MRESULT Unreadable(const EdgeTest& test) {
    if (m_context.measurements)
      m_context.measurements->Record({test.quantity, "inch", 0, -1, std::nan(""), m_minRange, m_maxRange, true,
                                      "not measured: its area could not be read from the scan"});
    return MR_OKAY;
  }

  // The edge as a line across the searched block, in pixels of the area
  // image: the block's corner is where SetPositionInches put it.
  void MarkEdge(const EdgeTest& test, const MBitmap& area, int32_t width, int32_t height, float raw) {
    if (!m_context.measurements) return;
    const double left = std::trunc(double{area.GetXResolution()} * test.xStart + 0.5);
    const double top = std::trunc(double{area.GetYResolution()} * test.yStart + 0.5);
    // FindEdge counts from the end it searched from: the start for a
    // nominal of 0 or more, the far end for a negative one.
    const bool forwards = test.nominal >= 0.0f;
    const double inches = forwards ? double{raw} + test.nominal : -double{test.nominal} - raw;
    MeasuredMark mark{0, left, top, left + width, top + height, test.edgeLabel};
    if (test.axis == 'X') {
      const double along = inches * area.GetXResolution();
      mark.x0 = mark.x1 = forwards ? left + along : left + width - along;
    } else {
      const double along = inches * area.GetYResolution();
      mark.y0 = mark.y1 = forwards ? top + along : top + height - along;
    }
    m_context.measurements->Mark(mark);
  }

  void Fail(MRESULT code) {
    AppendErrorCode(*m_errors, code);
    m_errors->code = MR_REFERENCE_TEST_FAILED;
  }

  void WriteReport() {
    m_report.Line("[REFERNCE TEST]");
    m_report.Line("Pass/Fail Criteria");
    m_report.Line("\tMinimum:\t\t%f inches", m_minRange);
    m_report.Line("\tMaximum:\t\t%f inches", m_maxRange);
    m_report.Line("Test Results:");
    if (m_x.location != kUnmeasured) m_report.Line("\tX Location:\t\t%f inches", m_x.location);
    if (m_y.location != kUnmeasured) m_report.Line("\tY Location:\t\t%f inches", m_y.location);
    m_report.Line("Test Status:");
    m_report.Line(m_errors->code == MR_OKAY ? "\t\tPASS" : "\t\tFAIL");
    m_report.ErrorCodes(*m_errors);
    m_report.Line(" ");
  }

  TestContext& m_context;
  ErrorInfo* m_errors;
  ReportWriter m_report;
  EdgeTest m_x{'X', MR_REFER_XREF_OUT_OF_SPEC, measure::kXLocation, "X edge"};
  EdgeTest m_y{'Y', MR_REFER_YREF_OUT_OF_SPEC, measure::kYLocation, "Y edge"};
  float m_minRange = 0.0f;
  float m_maxRange = 0.0f;
};

}  // namespace

void GetTestNameVersion(char* name, char* version) {
  if (name) std::strcpy(name, "Refernce");
  if (version) std::strcpy(version, "0.1");
}

MRESULT RunTest(TestContext* context) {
  if (!context) return MR_LOGIC_ERROR;
  // Without the run's record there is nowhere to say what failed.
  if (!context->errors) return MR_NULL_PARAMETER;
  return ReferenceTest(*context).Run();
}
