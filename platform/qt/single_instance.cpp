#include "platform/qt/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace platform {
namespace {

constexpr int kTimeoutMs = 2000;

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent) {
  // The runtime folder belongs to the user; Qt falls back to a private
  // folder below the temporary one when the session names none.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  m_serverName = QDir(folder).filePath(name + ".instance");
  connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
}

bool SingleInstance::Claim() {
  // Two copies started together must not both decide they are the first.
  QLockFile lock(m_serverName + ".lock");
  lock.lock();
  if (AskRunningCopy()) return false;
  // A socket left behind by a copy that crashed would block listening.
  QLocalServer::removeServer(m_serverName);
  m_server.setSocketOptions(QLocalServer::UserAccessOption);
  // A copy that cannot listen still runs; it only cannot be found by the next.
  m_server.listen(m_serverName);
  return true;
}

bool SingleInstance::AskRunningCopy() {
  QLocalSocket socket;
  socket.connectToServer(m_serverName);
  // The connection itself is the request: there is nothing else to say.
  if (!socket.waitForConnected(kTimeoutMs)) return false;
  socket.disconnectFromServer();
  return true;
}

void SingleInstance::OnConnection() {
  while (QLocalSocket* socket = m_server.nextPendingConnection()) {
    socket->abort();
    socket->deleteLater();
    Activate();
  }
}

void SingleInstance::Activate() {
  if (m_window) {
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
  }
  emit activationRequested();
}

}  // namespace platform
