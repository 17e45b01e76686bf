#pragma once

#include <QImage>
#include <QString>
#include <vector>

// The frames of an AVI clip (any path form), their background transparent,
// and the time each is shown; none when the file cannot be read whole.
std::vector<QImage> ReadClipFrames(const QString& path, int& frameMs);
