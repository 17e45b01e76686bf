#pragma once

// A plug-in's measured values, handed to the program beside its report
// lines so the run's page can draw them. The program's sink is reached
// through TestContext::measurements; an older program leaves it null.

// What was measured. The names are shared by the plug-ins and the page.
namespace measure {
inline constexpr char kXLocation[] = "X location";  // reference mark, inches
inline constexpr char kYLocation[] = "Y location";
inline constexpr char kReference[] = "Reference contrast";  // per channel, in levels of 255
inline constexpr char kXMtf[] = "X MTF";  // per channel and area, normalised
inline constexpr char kYMtf[] = "Y MTF";
// (red - green) / green and (blue - green) / green, per area. The names
// head history.csv's columns, so they stay as they are.
inline constexpr char kXRedGreen[] = "X red/green";
inline constexpr char kXBlueGreen[] = "X blue/green";
inline constexpr char kYRedGreen[] = "Y red/green";
inline constexpr char kYBlueGreen[] = "Y blue/green";
}  // namespace measure

struct Measurement {
  const char* quantity;  // one of measure::
  const char* unit;      // e.g. "inch", "levels of 255"; "" for a ratio
  int area;              // the context's area image it was taken on; -1 for none
  int channel;           // 0 red, 1 green, 2 blue; -1 for none
  double value;
  double low;   // NaN when there is no lower limit
  double high;  // NaN when there is no upper limit
  bool passed;
  // Why the value was not measured (it is then NaN), e.g. "not measured:
  // ..."; null for a measured value.
  const char* note;
};

// A line found on an area image, e.g. a reference mark's edge; in pixels of
// that image.
struct MeasuredMark {
  int area;
  double x0, y0, x1, y1;
  const char* label;
};

// The virtual operations keep their slot order: Record, Mark.
class MeasurementSink {
 public:
  MeasurementSink() = default;
  MeasurementSink(const MeasurementSink&) = delete;
  MeasurementSink& operator=(const MeasurementSink&) = delete;

  virtual void Record(const Measurement& measurement) = 0;
  virtual void Mark(const MeasuredMark& mark) = 0;

 protected:
  ~MeasurementSink() = default;
};
