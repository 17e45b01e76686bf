/*
 * Checks how AccessLibrary ties the life of a device to check-out and return, and how it follows
 * the requested profile. The tests change the request and call the library's entries, then use
 * Identify to see whether bytes pass and which model replies. State left behind by an earlier
 * command shows whether a device was kept or made afresh.
 */
#include "devices/zqscan/access_library.h"

#include <gtest/gtest.h>

#include <string>

namespace zqscan {
namespace {

// The library's state behind the entries, with the environment set by the test.
class AccessLibraryTest : public ::testing::Test {
 protected:
  // Asks for the identification string and returns the reply, or the failure.
  std::string Identify() {
    int written = m_library.WriteToScanner("\x1b*s3E", 5);
    if (written != 5) return "write " + std::to_string(written);
    char buffer[32];
    int n = m_library.ReadFromScanner(buffer, sizeof buffer, -1);
    return n < 0 ? "read " + std::to_string(n) : std::string(buffer, static_cast<std::size_t>(n));
  }

  // Must be declared before the library, whose callback reads it: members are built in this order
  // and destroyed in reverse.
  ProfileRequest m_request;
  AccessLibrary m_library{[this] { return m_request; }};
};

TEST_F(AccessLibraryTest, CarriesBytesOnlyOnceCheckedOut) {
  EXPECT_EQ(Identify(), "write -1");
  EXPECT_EQ(m_library.CheckOutScanner(9999), 1);
  // The reply repeats the inquiry number 3, then gives the data length 5 before the five bytes of
  // the string.
  EXPECT_EQ(Identify(), "\x1b*s3d5WZQ314");
  // A second check-out while the scanner is held gets the same code as a busy one.
  EXPECT_EQ(m_library.CheckOutScanner(9999), -100);
}

TEST_F(AccessLibraryTest, TriesTheProfileAgainAfterAFailedCheckOut) {
  m_request.profile = "busy";
  EXPECT_EQ(m_library.CheckOutScanner(9999), -100);
  m_request.profile = "two-view";
  EXPECT_EQ(m_library.CheckOutScanner(9999), 1);
  EXPECT_EQ(m_library.CurrentDevice()->Profile().model, 10);
}

TEST_F(AccessLibraryTest, SwapsTheDeviceWhenTheEnvironmentChanges) {
  ASSERT_EQ(m_library.CheckOutScanner(9999), 1);
  // Moves the resolution off its initial 300, so that the later check can tell a new device from
  // the old one.
  m_library.WriteToScanner("\x1b*a600R", 7);
  m_request.model = "9";
  EXPECT_EQ(Identify(), "\x1b*s3d5WZQ109");
  EXPECT_EQ(m_library.CurrentDevice()->Present(10323), 300);  // a fresh device
  m_request.profile = "busy";
  EXPECT_EQ(Identify(), "write -1");
  m_request = {};
  EXPECT_EQ(Identify(), "\x1b*s3d5WZQ314");
  // The check-out outlives both device changes and the spell in which writes failed.
  EXPECT_EQ(m_library.CheckOutScanner(9999), -100);  // still this process's
}

TEST_F(AccessLibraryTest, ReturnedScannerStartsAfreshAtTheNextCheckOut) {
  ASSERT_EQ(m_library.CheckOutScanner(9999), 1);
  m_library.WriteToScanner("\x1b*a600R", 7);
  EXPECT_EQ(m_library.ReturnScanner(9999), 1);
  EXPECT_EQ(Identify(), "write -1");
  EXPECT_EQ(m_library.CheckOutScanner(9999), 1);
  EXPECT_EQ(m_library.CurrentDevice()->Present(10323), 300);
}

TEST_F(AccessLibraryTest, BadProfileLooksLikeNoScanner) {
  m_request.model = "99";
  EXPECT_EQ(m_library.CheckOutScanner(9999), 0);
  EXPECT_EQ(m_library.CurrentDevice(), nullptr);
  EXPECT_EQ(Identify(), "write -1");
  EXPECT_EQ(m_library.ReturnScanner(9999), 0);
}

TEST_F(AccessLibraryTest, IoErrorFailsCheckOutAndWrites) {
  m_request.profile = "io-error";
  EXPECT_EQ(m_library.CheckOutScanner(9999), -10);
  EXPECT_EQ(Identify(), "write -1");
}

}  // namespace
}  // namespace zqscan
