#include "app/qt/clip_file.h"

// The platform's AVI reader is not part of the build yet: no clip plays.
std::vector<QImage> ReadClipFrames(const QString&, int& frameMs) {
  frameMs = 0;
  return {};
}
