#pragma once

#include <QImage>
#include <QString>
#include <vector>

// The frames of an AVI clip and the time each is shown; none when the file
// cannot be read.
std::vector<QImage> ReadClipFrames(const QString& path, int& frameMs);
