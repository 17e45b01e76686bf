/*
 * Decodes an AVI clip into images, all or nothing: one bad frame discards those before it.
 */
#include "app/qt/clip_file.h"

#include "app/clip/avi_reader.h"

std::vector<QImage> ReadClipFrames(const QString& path, int& frameMs) {
  AviReader reader;
  if (reader.Open(path.toStdString()) != AviStatus::Ok) return {};
  // Whole milliseconds: 66666 microseconds become 66, and less than 1000 become 0.
  frameMs = static_cast<int>(reader.MicrosecondsPerFrame() / 1000);
  std::vector<QImage> frames;
  std::vector<uint32_t> pixels;
  for (int index = 0; index < reader.FrameCount(); ++index) {
    if (reader.DecodeFrame(index, pixels) != AviStatus::Ok) return {};
    const QImage frame(reinterpret_cast<const uchar*>(pixels.data()), reader.Width(), reader.Height(),
                       reader.Width() * 4, QImage::Format_ARGB32);
    // The QImage only wraps `pixels`, which the next frame overwrites, so each frame needs its own
    // deep copy.
    frames.push_back(frame.copy());
  }
  return frames;
}
