#pragma once

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// One running copy of a program per user. The first start listens on a local
// socket named after the program; a later start finds it, asks it to bring
// its window forward and then ends.
namespace platform {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(const QString& name, QObject* parent = nullptr);

  // True when this copy should run: it is the first, and now answers later
  // starts. False when another copy runs: it has been asked to come
  // forward, and this one should end.
  bool Claim();

  // The window restored and raised when a later start asks (not owned).
  void SetWindow(QWidget* window) { m_window = window; }

  // Where the socket lives: per user, so users do not see each other's copies.
  QString ServerName() const { return m_serverName; }

 signals:
  void activationRequested();

 private:
  bool AskRunningCopy();
  void OnConnection();
  void Activate();

  QString m_serverName;
  QLocalServer m_server;
  QPointer<QWidget> m_window;
};

}  // namespace platform
