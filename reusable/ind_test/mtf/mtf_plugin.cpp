// The MTF test: bar-pattern contrast in X and Y areas, each normalised by the
// contrast of a reference area, checked per channel and for colour balance.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#include "common/error_info.h"
#include "common/export.h"
#include "common/mresult.h"
#include "common/param_file.h"
#include "plugin_api/measurement_sink.h"
#include "plugin_api/plugin_entries.h"
#include "plugin_api/report_writer.h"
#include "plugin_api/test_context.h"
#include "reusable/ind_test/mtf/find_mtf.h"

class MBitmap;

// The exports are declared first so the two assertions below can take their addresses and check
// them against the types in the plugin header.
SCANVET_EXPORT void GetTestNameVersion(char* name, char* version);
SCANVET_EXPORT MRESULT RunTest(TestContext* context);
// A signature that drifts from the host's procedure types stops the build here. A symbol looked up
// by name at run time carries no type to compare.
static_assert(std::is_same_v<decltype(&GetTestNameVersion), GetTestNameVersionProc>);
static_assert(std::is_same_v<decltype(&RunTest), RunTestProc>);

namespace {

constexpr char kSection[] = "[TEST_SECTION]";
constexpr int kChannels = 3;
// The reference of a run that measures none: normalised values come out tiny.
constexpr float kNoReference = 100000.0f;
// NaN marks a bound that does not exist, since no real limit can equal it. Minimum checks record
// it as their upper limit.
constexpr double kNoLimit = std::numeric_limits<double>::quiet_NaN();

// Why a set's values were not measured, for the run's page.
constexpr char kAfterFailedX[] = "not measured: the Y set is measured only after the X set passed";
// The next two texts part a reference that was measured and judged too weak from one that gave no
// values at all; Run() picks by the error code left behind.
constexpr char kReferenceTooLow[] = "not measured: the reference contrast is too low";
constexpr char kReferenceNotMeasured[] = "not measured: the reference area could not be measured";

// One measured area of a set.
struct AreaRecord {
  float mtf[kChannels] = {};  // red, green, blue, normalised
  float redDifference = 0.0f;   // (red - green) / green
  float blueDifference = 0.0f;  // (blue - green) / green
  // Set once the contrasts and both differences are filled in; until then the zeros above are
  // placeholders, not results.
  bool measured = false;
};

// The X or the Y areas: parameters, records and averages.
struct AreaSet {
  // Parameter key named in the error when the context holds fewer areas than the set asks for.
  const char* numberKey;
  // Evaluate() adds the index of a failed check, 0 to 4, to this code, so the five codes must stay
  // consecutive and in that order.
  MRESULT firstCode;  // the red code; green, blue, red-green, blue-green follow
  int32_t direction;
  const char* mtfQuantity;
  const char* redGreenQuantity;
  const char* blueGreenQuantity;
  int32_t number = 0;
  int16_t window = 0;
  float minimum[kChannels] = {};
  std::vector<AreaRecord> records = {};
  // The averages are filled in only after the last area of the set was measured.
  float average[kChannels] = {};
  float weightedAverage = 0.0f;
  // Zero keeps the set out of the report.
  int16_t measured = 0;
};

// One run of the test on one context. Area 0 belongs to the reference, the X areas start at 1 and
// the Y areas follow them, so the X count decides where Y begins. Results gather in the two sets
// and the outcome in the context's error record, which later steps read to decide whether to go
// on.
class MtfTest {
 public:
  // The error record is bound by dereferencing its pointer, so the caller must have checked it for
  // null; RunTest() does.
  explicit MtfTest(TestContext& context)
      : m_context(context), m_errors(*context.errors), m_report(context.logger) {}

  // Runs reference, X and Y in that order, each step depending on the one before. Bad parameters
  // end the run with only the header line written, while failures after that point still produce
  // the full report. A failed measurement is returned as MR_OKAY and shows only in the error
  // record.
  MRESULT Run() {
    m_report.Line("[MTF_TEST]");
    ReadParameters();
    if (m_errors.code != MR_OKAY) return m_errors.code;

    // With a reference count of 0 the right side is not evaluated and the divisors keep
    // kNoReference. The count acts as a switch: above 0, whatever its size, one reference area is
    // measured.
    if (m_referenceNumber <= 0 || MeasureReference()) {
      if (m_x.number > 0) Evaluate(m_x, 1);
      // Y runs only while the code is still MR_OKAY. With no Y areas the else branch is taken too,
      // but its loop then covers nothing.
      if (m_errors.code == MR_OKAY && m_y.number > 0) Evaluate(m_y, 1 + m_x.number);
      else RecordSkipped(m_y, 1 + m_x.number, kAfterFailedX);
    } else {
      // MeasureReference() leaves MR_FAILED_TEST only for a contrast under its minimum, which
      // tells that case from a missing or unreadable area.
      const char* why = m_errors.code == MR_FAILED_TEST ? kReferenceTooLow : kReferenceNotMeasured;
      RecordSkipped(m_x, 1, why);
      RecordSkipped(m_y, 1 + m_x.number, why);
    }
    WriteReport();
    // Areas the configuration did not provide are its mistake, not the
    // scanner's: such a code stops the run instead of failing the test.
    return m_errors.code != MR_FAILED_TEST ? m_errors.code : MR_OKAY;
  }

 private:
  // Reads every key first and checks the ranges afterwards. The checks do not stop at the first
  // bad value, so when several fail the last one in this order is the key reported.
  void ReadParameters() {
    ParamFile file(m_context.configFile, &m_errors);
    file.GetFloatList(kSection, "ref_min", kChannels, m_referenceMinimum);
    file.GetFloatList(kSection, "x_min", kChannels, m_x.minimum);
    file.GetFloatList(kSection, "y_min", kChannels, m_y.minimum);
    file.GetLong(kSection, "ref_num", m_referenceNumber);
    file.GetShort(kSection, "ref_window_size", m_referenceWindow);
    file.GetLong(kSection, "x_num", m_x.number);
    file.GetShort(kSection, "x_window_size", m_x.window);
    file.GetLong(kSection, "y_num", m_y.number);
    file.GetShort(kSection, "y_window_size", m_y.window);
    file.GetFloat(kSection, "red_green_max", m_redGreenMaximum);
    file.GetFloat(kSection, "blue_green_max", m_blueGreenMaximum);

    // The reference minimum is in sample levels, hence 255; the set minima apply to contrasts
    // already divided by the reference, hence 1.
    for (float value : m_referenceMinimum) CheckRange("ref_min", value, 255.0);
    for (float value : m_x.minimum) CheckRange("x_min", value, 1.0);
    for (float value : m_y.minimum) CheckRange("y_min", value, 1.0);
    CheckRange("ref_num", m_referenceNumber, 1000.0);
    CheckRange("ref_window_size", m_referenceWindow, 10000.0);
    CheckRange("x_num", m_x.number, 1000.0);
    CheckRange("x_window_size", m_x.window, 10000.0);
    CheckRange("y_num", m_y.number, 10000.0);
    CheckRange("y_window_size", m_y.window, 10000.0);
    CheckRange("red_green_max", m_redGreenMaximum, 100.0);
    CheckRange("blue_green_max", m_blueGreenMaximum, 100.0);
  }

  // A value below 0, above the bound, or not a number names its key.
  void CheckRange(const char* key, double value, double bound) {
    // Written as the condition for passing because NaN fails both comparisons and so falls through
    // to the error. Both bounds are inclusive: 1000 passes for x_num, 1001 does not.
    if (value >= 0.0 && value <= bound) return;
    m_errors.code = MR_PARAM_OUT_OF_RANGE;
    SetErrorFile(m_errors, m_context.configFile);
    SetErrorKey(m_errors, key);
  }

  // The bitmap of an area, or null when the context holds none there.
  MBitmap* Area(int32_t index) const {
    // The index is compared before the array is read, because the configured counts can run past
    // its end: y_num may be up to 10000.
    return index < TestContext::kMaxAreas ? m_context.areaImages[index] : nullptr;
  }

  // A failure of the test's own, ending what it was doing; `key` names the
  // parameter concerned, if any.
  void Fail(MRESULT code, const char* key = nullptr) {
    // The code goes both into the overall result and into the list of codes that the report
    // prints.
    m_errors.code = code;
    AppendErrorCode(m_errors, code);
    if (!key) return;
    SetErrorFile(m_errors, m_context.configFile);
    SetErrorKey(m_errors, key);
  }

  // False when the sets are not to be measured.
  bool MeasureReference() {
    // The reference is area 0 even when X or Y areas are the only ones that matter to the caller.
    MBitmap* area = Area(0);
    if (!area) {
      Fail(MR_MISSING_AREAS, "ref_num");
      return false;
    }
    // FindMTF() writes largest and smallest for each channel in turn, so index 2 * c is the
    // largest contrast of channel c and the odd entries go unused here.
    float contrast[2 * kChannels];
    if (MRESULT result = FindMTF(area, -1, 0, 0, 0, m_referenceWindow, 0, contrast);
        result != MR_OKAY) {
      Fail(result);
      return false;
    }
    bool tooLow = false;
    for (int c = 0; c < kChannels; ++c) {
      m_reference[c] = contrast[2 * c];
      // Strictly below: a contrast of 200 against a minimum of 200 passes.
      const bool low = m_reference[c] < m_referenceMinimum[c];
      Record({measure::kReference, "levels of 255", 0, c, m_reference[c], m_referenceMinimum[c], kNoLimit, !low,
              nullptr});
      // The loop carries on after a low channel so that all three reach the sink and the report.
      tooLow = tooLow || low;
    }
    if (tooLow) {
      m_errors.code = MR_FAILED_TEST;
      AppendErrorCode(m_errors, MR_MTF_REF_VALUE_TOO_LOW);
      return false;
    }
    return true;
  }

  // Measures the set's areas, which follow `first` in the context.
  void Evaluate(AreaSet& set, int32_t first) {
    // Every area of the set must be there before any is measured.
    for (int32_t i = 0; i < set.number; ++i) {
      // Checking all areas up front means a set that is too large leaves no partial results: its
      // records stay empty and its count stays 0.
      if (!Area(first + i)) {
        Fail(MR_MISSING_AREAS, set.numberKey);
        return;
      }
    }
    set.records.assign(static_cast<size_t>(set.number), AreaRecord{});
    float sums[kChannels] = {};
    for (int32_t i = 0; i < set.number; ++i) {
      float contrast[2 * kChannels];
      if (FindMTF(Area(first + i), -1, 0, 0, 0, set.window, set.direction, contrast) != MR_OKAY) {
        return;
      }
      AreaRecord& record = set.records[i];
      // Only the largest contrast is used. A contrast of 80 against a reference of 200 gives 0.4.
      for (int c = 0; c < kChannels; ++c) record.mtf[c] = contrast[2 * c] / m_reference[c];
      const float red = record.mtf[0], green = record.mtf[1], blue = record.mtf[2];
      // The differences are relative to green: red 0.4 and green 0.5 give -0.2. The sign is kept
      // for the report, while the limits apply to the size.
      record.redDifference = (red - green) / green;
      record.blueDifference = (blue - green) / green;
      record.measured = true;

      // The order here must match the order of the error codes counted from firstCode, as the loop
      // below turns the index into a code.
      const bool failed[] = {red < set.minimum[0], green < set.minimum[1],
                             blue < set.minimum[2],
                             std::fabs(record.redDifference) > m_redGreenMaximum,
                             std::fabs(record.blueDifference) > m_blueGreenMaximum};
      const int area = first + i;
      for (int c = 0; c < kChannels; ++c)
        Record({set.mtfQuantity, "", area, c, record.mtf[c], set.minimum[c], kNoLimit, !failed[c], nullptr});
      // Channel -1 marks a value that belongs to no single channel.
      Record({set.redGreenQuantity, "", area, -1, record.redDifference, -m_redGreenMaximum,
              m_redGreenMaximum, !failed[3], nullptr});
      Record({set.blueGreenQuantity, "", area, -1, record.blueDifference, -m_blueGreenMaximum,
              m_blueGreenMaximum, !failed[4], nullptr});
      for (int check = 0; check < 5; ++check) {
        if (!failed[check]) continue;
        // Each failed check adds its own code and area entry, so an area failing two checks is
        // listed twice. The area number counts within the set from 0, unlike the context index
        // given to the sink.
        AppendErrorCode(m_errors, set.firstCode + check);
        AppendFailedArea(m_errors, static_cast<int16_t>(i));
      }
      for (int c = 0; c < kChannels; ++c) sums[c] += record.mtf[c];
      ++set.measured;
    }
    for (int c = 0; c < kChannels; ++c) set.average[c] = sums[c] / set.number;
    // Weights of 0.3, 0.4 and 0.3 for red, green and blue: averages of 0.4, 0.5 and 0.5 give (2.0
    // + 2.7) * 0.1 = 0.47.
    set.weightedAverage = static_cast<float>(
        (4 * set.average[1] + 3 * (set.average[0] + set.average[2])) * 0.1);
    // The verdict comes after the loop, so a failing area does not keep the later ones from being
    // measured and averaged.
    if (m_errors.codeCount > 0) m_errors.code = MR_FAILED_TEST;
  }

  void Record(const Measurement& measurement) {
    // The sink is optional; without one the run and its report are unchanged.
    if (m_context.measurements) m_context.measurements->Record(measurement);
  }

  // The set's values as not measured, and `why`, on the areas the context holds.
  void RecordSkipped(const AreaSet& set, int32_t first, const char* why) {
    // Stops at the first area the context lacks, since the configured count may exceed what it
    // holds. The values are NaN and marked as passed, with the note telling that nothing was
    // judged.
    for (int32_t area = first; area < first + set.number && Area(area); ++area)
      for (int c = 0; c < kChannels; ++c)
        Record({set.mtfQuantity, "", area, c, std::nan(""), set.minimum[c], kNoLimit, true, why});
  }

  // The criteria and the reference are printed whatever happened, so a reference that was not
  // measured shows as 100000.0. Each set adds its own block only if it has measured areas.
  void WriteReport() {
    m_report.Line("Pass/Fail Criteria\tRed\tGreen\tBlue\t\tRed\\Green\tBlue\\Green");
    m_report.Line("\tMin Ref:\t%2.1f\t%2.1f\t%2.1f", m_referenceMinimum[0], m_referenceMinimum[1],
                  m_referenceMinimum[2]);
    m_report.Line("\tMin X MTF:\t%2.3f\t%2.3f\t%2.3f", m_x.minimum[0], m_x.minimum[1],
                  m_x.minimum[2]);
    m_report.Line("\tMin Y MTF:\t%2.3f\t%2.3f\t%2.3f", m_y.minimum[0], m_y.minimum[1],
                  m_y.minimum[2]);
    m_report.Line("\tMax RedGreen:\t%2.3f", m_redGreenMaximum);
    m_report.Line("\tMax BlueGreen:\t%2.3f", m_blueGreenMaximum);
    m_report.Line("Test Results:");
    m_report.Line("\tReference:\t%2.1f\t%2.1f\t%2.1f", m_reference[0], m_reference[1],
                  m_reference[2]);
    WriteSet("\tX MTF:", m_x);
    WriteSet("\tY MTF:", m_y);
    m_report.Line("Test Status:");
    m_report.Line(m_errors.code == MR_OKAY ? "\tPASS\n" : "\tFAIL\n");
    m_report.ErrorCodes(m_errors);
    m_report.Line(" ");
  }

  void WriteSet(const char* title, const AreaSet& set) {
    if (set.measured == 0) return;
    m_report.Line("%s", title);
    for (size_t i = 0; i < set.records.size(); ++i) {
      const AreaRecord& record = set.records[i];
      // Areas are numbered from 0 within their set here, not by their index in the context.
      m_report.Line("\t\t%d:\t%2.3f\t%2.3f\t%2.3f\t\t%2.3f\t\t%2.3f", static_cast<int>(i),
                    record.mtf[0], record.mtf[1], record.mtf[2], record.redDifference,
                    record.blueDifference);
    }
    m_report.Line("\tAver:\t\t%2.3f\t%2.3f\t%2.3f", set.average[0], set.average[1],
                  set.average[2]);
    m_report.Line("\tWeighted Average:%2.3f", set.weightedAverage);
  }

  TestContext& m_context;
  ErrorInfo& m_errors;
  ReportWriter m_report;
  float m_referenceMinimum[kChannels] = {};
  int32_t m_referenceNumber = 0;
  int16_t m_referenceWindow = 0;
  float m_redGreenMaximum = 0.0f;
  float m_blueGreenMaximum = 0.0f;
  // Divisors for the normalised contrasts, replaced channel by channel once the reference is
  // measured.
  float m_reference[kChannels] = {kNoReference, kNoReference, kNoReference};
  // The third value is the direction for FindMTF(): 0 takes columns as lines for X, 1 takes rows
  // for Y.
  AreaSet m_x{"x_num", MR_MTF_X_RED, 0, measure::kXMtf, measure::kXRedGreen, measure::kXBlueGreen};
  AreaSet m_y{"y_num", MR_MTF_Y_RED, 1, measure::kYMtf, measure::kYRedGreen, measure::kYBlueGreen};
};

}  // namespace

void GetTestNameVersion(char* name, char* version) {
  if (name) std::strcpy(name, "MTF");
  if (version) std::strcpy(version, "0.1");
}

MRESULT RunTest(TestContext* context) {
  // A missing context and a context with missing parts give different codes. The error record must
  // be checked before MtfTest binds a reference to it.
  if (!context) return MR_LOGIC_ERROR;
  if (!context->areaImages || !context->errors) return MR_NULL_PARAMETER;
  // The area records live in vectors that can throw; the exception becomes a result code here
  // instead of crossing the exported entry.
  try {
    return MtfTest(*context).Run();
  } catch (const std::bad_alloc&) {
    return MR_OUT_OF_MEMORY;
  }
}
