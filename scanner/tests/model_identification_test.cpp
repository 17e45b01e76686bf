/*
 * Checks how a model number is worked out from a fixed series of probe inquiries. The first probe
 * answered with a data block ends the search, and for two of the probes the text of that block
 * then picks the model. The parameterised fixture queues null answers up to a chosen probe and one
 * block for it, and its tests compare the resulting model, the bytes sent and the answers left
 * unread. The library has to be bound first, since nothing is sent without it.
 */
#include "scanner/model_identification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanner/scanner.h"
#include "testsupport/scripted_scanner.h"

namespace {

// The probes in the order they are tried, as device parameters.
const std::vector<std::string> kProbeOrder = {"21", "16", "15", "13", "12",
                                              "14", "11", "9",  "10", "3"};

// Builds the exact bytes expected on the wire: a count of 2 gives the inquiries for 21 and 16, one
// after the other. The count must not exceed the ten probes.
std::string ProbeInquiries(size_t count) {
  std::string bytes;
  for (size_t i = 0; i < count; ++i) bytes += Esc("*s" + kProbeOrder[i] + "E");
  return bytes;
}

// A scanner that answers the probes before `answered` with the null answer
// and `answered` with `data`.
struct ModelCase {
  size_t answered;  // index into kProbeOrder
  std::string data;
  // This is what IdentifyModel returns; the next field is what the connection reports. They differ
  // only for 15, which the connection turns into 0.
  int rawModel;
  int model;
  size_t probesSent;
};

class IdentifyModelTest : public testing::TestWithParam<ModelCase> {
 protected:
  void SetUp() override { ASSERT_EQ(BindScannerLibrary(), SCN_OK); }
  void QueueAnswers() {
    const ModelCase& c = GetParam();
    for (size_t i = 0; i < c.answered; ++i) m_scanner.AnswerNullBlock(kProbeOrder[i]);
    m_scanner.AnswerBlock(kProbeOrder[c.answered], c.data);
  }
  ScriptedScanner m_scanner;
};

TEST_P(IdentifyModelTest, FirstAnsweredProbeDecides) {
  const ModelCase& c = GetParam();
  QueueAnswers();
  EXPECT_EQ(IdentifyModel(), c.rawModel);
  EXPECT_EQ(m_scanner.Written(), ProbeInquiries(c.probesSent));
  EXPECT_EQ(m_scanner.UnreadAnswers(), 0u);
}

TEST_P(IdentifyModelTest, GetModelHidesTheUnknownNewerModel) {
  ScannerConnection connection;
  QueueAnswers();
  EXPECT_EQ(connection.GetModel(), GetParam().model);
  // Both calls probe the scanner afresh, so the second needs its own set of answers.
  QueueAnswers();  // nothing is kept from one call to the next
  EXPECT_EQ(connection.GetNumberOfViews(), GetParam().model == 10 ? 2 : 1);
}

// An unrecognised text gives model 0 and still ends the search: "ZQ101" at index 1 stops after 2
// probes although index 9 would accept it. The explicit length of 6 keeps the trailing zero byte
// in the answer, which must then fail to match.
INSTANTIATE_TEST_SUITE_P(
    Probes, IdentifyModelTest,
    testing::Values(ModelCase{0, "x", 15, 0, 1}, ModelCase{1, "ZQ310", 10, 10, 2},
                    ModelCase{1, "ZQ313", 13, 13, 2}, ModelCase{1, "ZQ314", 14, 14, 2},
                    ModelCase{1, "ZQ101", 0, 0, 2},   // an older string where a newer belongs
                    ModelCase{1, "ZQ3100", 0, 0, 2},  // the whole answer must match
                    ModelCase{1, std::string("ZQ310\0", 6), 0, 0, 2},
                    ModelCase{1, "", 0, 0, 2}, ModelCase{2, "x", 9, 9, 3},
                    ModelCase{3, "x", 8, 8, 4}, ModelCase{4, "x", 6, 6, 5},
                    ModelCase{5, "x", 7, 7, 6}, ModelCase{6, "x", 5, 5, 7},
                    ModelCase{7, "x", 4, 4, 8}, ModelCase{8, "x", 3, 3, 9},
                    ModelCase{9, "ZQ102", 2, 2, 10}, ModelCase{9, "ZQ101", 1, 1, 10},
                    ModelCase{9, std::string("ZQ101\0", 6), 0, 0, 10},
                    ModelCase{9, "ZQ310", 0, 0, 10}, ModelCase{9, "ZQ10", 0, 0, 10}));

TEST(IdentifyModelFailureTest, ScannerAnsweringNothingIsModelZero) {
  ScriptedScanner scanner;
  ASSERT_EQ(BindScannerLibrary(), SCN_OK);
  EXPECT_EQ(IdentifyModel(), 0);
  EXPECT_EQ(scanner.Written(), ProbeInquiries(10));
  // Silence doesn't end the search: each of the ten probes gets one read, with room for 1200
  // bytes.
  EXPECT_EQ(scanner.readCapacities, std::vector<int>(10, 1200));
}

TEST(IdentifyModelFailureTest, WithoutTheLibraryNothingIsSent) {
  ScriptedScanner scanner;
  // BindScannerLibrary is deliberately not called in this test.
  EXPECT_EQ(IdentifyModel(), 0);
  EXPECT_EQ(scanner.reads, 0);
}

TEST(IdentifyModelFailureTest, ModelStringsAreFiveCharacters) {
  for (std::string_view id : {kModelStringZQ310, kModelStringZQ313, kModelStringZQ314,
                              kModelStringZQ102, kModelStringZQ101}) {
    EXPECT_EQ(id.size(), 5u) << id;
  }
}

}  // namespace
