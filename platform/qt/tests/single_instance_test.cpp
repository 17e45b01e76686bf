/*
 * Runs SingleInstance against real local sockets, with two objects in one process playing two
 * copies of a program. Each test takes fresh names, so tests cannot meet each other's sockets.
 */
#include "platform/qt/single_instance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QUuid>

namespace {

// A name no other test run uses at the same time.
QString UniqueName() { return "scanvet-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces); }

TEST(SingleInstanceTest, SecondStartBringsTheFirstWindowForward) {
  const QString name = UniqueName();
  platform::SingleInstance first(name);
  ASSERT_TRUE(first.Claim());
  QWidget window;
  window.showMinimized();
  first.SetWindow(&window);
  QSignalSpy asked(&first, &platform::SingleInstance::activationRequested);

  platform::SingleInstance second(name);
  EXPECT_FALSE(second.Claim());

  // The first copy handles the connection only when its events run, which this wait does; the
  // window is unchanged until then.
  ASSERT_TRUE(asked.wait(5000));
  EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(window.isVisible());
}

TEST(SingleInstanceTest, StartsAfterTheFirstEnded) {
  const QString name = UniqueName();
  {
    platform::SingleInstance first(name);
    // Leaving the scope destroys the server, so the next claim finds nobody listening.
    ASSERT_TRUE(first.Claim());
  }
  platform::SingleInstance next(name);
  EXPECT_TRUE(next.Claim());
}

TEST(SingleInstanceTest, SocketLeftByACrashedCopyDoesNotBlock) {
  const QString name = UniqueName();
  platform::SingleInstance copy(name);
  {
    QFile leftOver(copy.ServerName());
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
  }
  EXPECT_TRUE(copy.Claim());
  // Claim returns true even when listening fails, so only a refused second copy proves that the
  // leftover file was replaced by a working socket.
  platform::SingleInstance second(name);
  EXPECT_FALSE(second.Claim());
}

TEST(SingleInstanceTest, NamesAreSeparate) {
  platform::SingleInstance one(UniqueName());
  platform::SingleInstance other(UniqueName());
  EXPECT_TRUE(one.Claim());
  EXPECT_TRUE(other.Claim());
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The QWidget in the first test needs a QApplication to exist.
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
