#pragma once

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <vector>

// The animation control: plays a clip centred in its place, repeating
// without end; the clip's background is transparent, so the dialog shows
// through.
class ClipPlayer : public QWidget {
  Q_OBJECT

 public:
  explicit ClipPlayer(QWidget* parent = nullptr);

  // Opens the clip file (any path form) and plays it from the first frame.
  // False, and nothing shown, when it cannot be read.
  bool Play(const QString& path);
  // Stops and closes the clip.
  void Close();

  bool IsPlaying() const { return m_timer.isActive(); }
  int FrameCount() const { return static_cast<int>(m_frames.size()); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void NextFrame();

  std::vector<QImage> m_frames;
  size_t m_current = 0;
  QTimer m_timer;
};
