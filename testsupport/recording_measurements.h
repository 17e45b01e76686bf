#pragma once

#include <string>
#include <vector>

#include "plugin_api/measurement_sink.h"

// A measurement sink that keeps copies of what a plug-in hands it, its texts
// included, so they outlive the call.
class RecordingMeasurements : public MeasurementSink {
 public:
  struct Kept {
    std::string quantity;
    std::string unit;
    std::string note;
    Measurement measurement;
  };
  struct KeptMark {
    std::string label;
    MeasuredMark mark;
  };

  void Record(const Measurement& measurement) override {
    m_measurements.push_back(
        {measurement.quantity, measurement.unit, measurement.note ? measurement.note : "", measurement});
  }
  void Mark(const MeasuredMark& mark) override { m_marks.push_back({mark.label, mark}); }

  const std::vector<Kept>& Measurements() const { return m_measurements; }
  const std::vector<KeptMark>& Marks() const { return m_marks; }

 private:
  std::vector<Kept> m_measurements;
  std::vector<KeptMark> m_marks;
};
