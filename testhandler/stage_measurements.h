#pragma once

#include <vector>

#include "plugin_api/measurement_sink.h"
#include "testhandler/run_record.h"

// The program's side of a plug-in's measurement sink for one test call: keeps
// copies of what the plug-in hands it, for the stage's record.
class StageMeasurements : public MeasurementSink {
 public:
  // A line found on an area, in that area's pixels.
  struct AreaMark {
    int area;
    MarkRecord line;  // `scan` unset until the area is placed on its scan
  };

  void Record(const Measurement& measurement) override;
  void Mark(const MeasuredMark& mark) override;

  std::vector<MeasurementRecord>& Measurements() { return m_measurements; }
  const std::vector<AreaMark>& Marks() const { return m_marks; }

 private:
  std::vector<MeasurementRecord> m_measurements;
  std::vector<AreaMark> m_marks;
};
