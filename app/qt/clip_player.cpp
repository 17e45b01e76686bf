/*
 * Loops through decoded frames: the timer advances the index and requests a repaint, and
 * paintEvent draws that frame. An empty frame list means closed, and both handlers test for it
 * before indexing.
 */
#include "app/qt/clip_player.h"

#include <QPainter>

#include "app/qt/clip_file.h"

ClipPlayer::ClipPlayer(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  connect(&m_timer, &QTimer::timeout, this, &ClipPlayer::NextFrame);
}

bool ClipPlayer::Play(const QString& path) {
  Close();
  int frameMs = 0;
  m_frames = ReadClipFrames(path, frameMs);
  if (m_frames.empty()) return false;
  m_current = 0;
  // A frame time of 0 would make the timer fire without pause, so 100 ms replaces it.
  m_timer.start(frameMs > 0 ? frameMs : 100);
  update();
  return true;
}

void ClipPlayer::Close() {
  m_timer.stop();
  m_frames.clear();
  update();
}

void ClipPlayer::NextFrame() {
  if (m_frames.empty()) return;
  m_current = (m_current + 1) % m_frames.size();
  update();
}

void ClipPlayer::paintEvent(QPaintEvent*) {
  if (m_frames.empty()) return;
  const QImage& frame = m_frames[m_current];
  QPainter painter(this);
  // A larger frame is cropped evenly: 60 pixels in a width of 40 start at -10.
  painter.drawImage((width() - frame.width()) / 2, (height() - frame.height()) / 2, frame);
}
