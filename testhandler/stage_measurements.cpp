/*
 * Copies the values and lines a plug-in reports, texts included, so that the records hold no
 * pointers into the plug-in.
 */
#include "testhandler/stage_measurements.h"

namespace {

// A plug-in's text, which may be missing.
std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

void StageMeasurements::Record(const Measurement& measurement) {
  MeasurementRecord& record = m_measurements.emplace_back();
  record.quantity = Text(measurement.quantity);
  record.unit = Text(measurement.unit);
  record.area = measurement.area;
  record.channel = measurement.channel;
  record.value = measurement.value;
  record.low = measurement.low;
  record.high = measurement.high;
  record.passed = measurement.passed;
  record.note = Text(measurement.note);
}

void StageMeasurements::Mark(const MeasuredMark& mark) {
  // The scan stays -1 and the coordinates stay in area pixels until RecordAreas, which also skips
  // area numbers out of range.
  m_marks.push_back({mark.area, {-1, mark.x0, mark.y0, mark.x1, mark.y1, Text(mark.label)}});
}
