/*
 * Binds the scanner access library against a scripted scanner and checks the status, the check-out
 * state and the results of the read and write wrappers. Each test creates its ScriptedScanner
 * first, sets the answers it needs and then calls the library functions; counters on the scripted
 * scanner show which calls got through. The binding is shared by these free functions, so the
 * unbound case relies on no earlier binding still being in force.
 */
#include "scanner/access_library.h"

#include <gtest/gtest.h>

#include "testsupport/scripted_scanner.h"

namespace {

struct CheckOutCase {
  int answer;
  ScannerStatus status;
};

class CheckOutTest : public testing::TestWithParam<CheckOutCase> {
 protected:
  ScriptedScanner m_scanner;
};

TEST_P(CheckOutTest, AnswerDecidesStatusAndWhetherTheLibraryStays) {
  m_scanner.checkOutAnswer = GetParam().answer;
  EXPECT_EQ(BindScannerLibrary(), GetParam().status);
  const bool checkedOut = GetParam().status == SCN_OK;
  EXPECT_EQ(IsScannerCheckedOut(), checkedOut);
  // A refused check-out frees the library, so nothing reaches the scanner.
  EXPECT_EQ(ScannerWrite("x", 1), checkedOut ? 1 : -1);
}

// 0 and 2 sit on either side of 1, so a check that took any positive or any nonzero answer as
// success would fail here.
INSTANTIATE_TEST_SUITE_P(Answers, CheckOutTest,
                         testing::Values(CheckOutCase{1, SCN_OK}, CheckOutCase{-100, SCN_IN_USE},
                                         CheckOutCase{-10, SCN_IO_ERROR},
                                         CheckOutCase{0, SCN_UNAVAILABLE},
                                         CheckOutCase{2, SCN_UNAVAILABLE},
                                         CheckOutCase{-1, SCN_UNAVAILABLE}));

TEST(AccessLibraryTest, MissingLibraryIsUnavailableAndTriedAgain) {
  ScriptedScanner scanner;
  scanner.libraryMissing = true;
  EXPECT_EQ(BindScannerLibrary(), SCN_UNAVAILABLE);
  EXPECT_EQ(scanner.checkOuts, 0);
  scanner.libraryMissing = false;
  EXPECT_EQ(BindScannerLibrary(), SCN_OK);
  EXPECT_EQ(scanner.loads, 2);
  EXPECT_TRUE(IsScannerCheckedOut());
}

// An answer of -100 alone gives SCN_IN_USE, so SCN_UNAVAILABLE here shows that the failed
// reference outranks the check-out's answer.
TEST(AccessLibraryTest, FailedSecondReferenceMakesTheBindingUnavailable) {
  ScriptedScanner scanner;
  scanner.lastingReferenceFails = true;
  scanner.checkOutAnswer = -100;
  EXPECT_EQ(BindScannerLibrary(), SCN_UNAVAILABLE);
  scanner.checkOutAnswer = 1;
  EXPECT_EQ(BindScannerLibrary(), SCN_UNAVAILABLE);
  // The check-out itself succeeded and holds for the process.
  EXPECT_TRUE(IsScannerCheckedOut());
}

TEST(AccessLibraryTest, UnboundLibraryNeitherReadsNorWrites) {
  ScriptedScanner scanner;
  char buffer[4];
  EXPECT_EQ(ScannerWrite("abc", 3), -1);
  EXPECT_EQ(ScannerRead(buffer, 4), -1);
  EXPECT_TRUE(scanner.Writes().empty());
  EXPECT_EQ(scanner.reads, 0);
}

TEST(AccessLibraryTest, WrapsTheEntries) {
  ScriptedScanner scanner;
  ASSERT_EQ(BindScannerLibrary(), SCN_OK);
  char buffer[8];

  scanner.Answer("abcdef");
  EXPECT_EQ(ScannerRead(buffer, 4), 4);  // never more than the capacity
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  // The first read took 4 of the 6 bytes, so this one finds 2 left and returns a short count.
  EXPECT_EQ(ScannerRead(buffer, 8), 2);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_EQ(ScannerRead(buffer, 0), 0);
  EXPECT_EQ(ScannerRead(buffer, -1), -1);
  EXPECT_EQ(scanner.reads, 2);  // capacities of 0 and below make no call

  scanner.readResult = -5;
  EXPECT_EQ(ScannerRead(buffer, 8), -5);  // the entry's failure unchanged
  scanner.readResult = 9;
  EXPECT_EQ(ScannerRead(buffer, 8), -1);  // more than there was room for

  // Unlike a read's, a write's -5 comes back as -1, while the short count of 2 out of 3 reaches
  // the caller unchanged.
  scanner.writeResults = {-5, 2};
  EXPECT_EQ(ScannerWrite("abc", 3), -1);
  EXPECT_EQ(ScannerWrite("abc", 3), 2);
}

}  // namespace
