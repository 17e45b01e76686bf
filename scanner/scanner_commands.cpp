/*
 * Carries the command exchanges with the scanner: a parameter is turned into command text, written
 * whole, and for an inquiry the reply is read back and checked against the text that was sent.
 * Number and block inquiries share Ask and ParseResponse and differ in the letter that must end
 * the number. The error check and the table download are built from the same exchanges. Nothing is
 * remembered between calls, so within a function the order of the exchanges carries the meaning.
 */
#include "scanner/scanner_commands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "scanner/access_library.h"
#include "scanner/command_table.h"

namespace {

constexpr int kRowClearErrors = 1;
constexpr int kRowDownloadType = 29;
constexpr int kRowDownloadLength = 30;
constexpr int kRowErrorCount = 48;
constexpr int kRowOldestError = 50;

constexpr int kNumberAnswerSize = 256;
// The echoed inquiry, the length and the data of a block reply must all fit in this one buffer.
constexpr int kBlockAnswerSize = 1200;

// Rows 60 to 77 are answered with data blocks, never with a number.
constexpr int kFirstBlockRow = 60;
constexpr int kLastBlockRow = 77;

constexpr char kValueEnd = 'V';
constexpr char kBlockEnd = 'W';
constexpr char kNullAnswer = 'N';

constexpr int kDownloadTypes = 13;
// Indexed by download type, so type 10 sends 774 bytes. No entry may exceed kLargestDownload,
// which sizes the message buffer in DownloadBlock.
constexpr std::array<int, kDownloadTypes> kDownloadBytes = {64,  256, 9,  192, 3,   256, 1024,
                                                            192, 6,   18, 774, 258, 6};
constexpr int kLargestDownload = 1024;

// Each inquiry letter and the letter that marks the scanner's answer to it.
bool AnswersInquiry(char inquiry, char answer) {
  constexpr std::pair<char, char> kPairs[] = {
      {'R', 'p'}, {'L', 'k'}, {'H', 'g'}, {'E', 'd'}, {'U', 't'}};
  return std::find(std::begin(kPairs), std::end(kPairs), std::pair(inquiry, answer)) !=
         std::end(kPairs);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Sends the inquiry of `index` and reads its answer into `answer`.
ScannerStatus Ask(int index, char kind, CommandBytes& inquiry, int& inquiryLength,
                  std::span<char> answer, int& answerLength) {
  inquiryLength = BuildInquiry(index, kind, inquiry);
  if (inquiryLength == 0) {
    return SCN_NO_COMMAND;
  }
  // A write cut short is a failure and no read follows it, because the scanner has not been given
  // a whole inquiry to answer.
  if (ScannerWrite(inquiry.data(), inquiryLength) != inquiryLength) {
    return SCN_IO_ERROR;
  }
  answerLength = ScannerRead(answer.data(), static_cast<int>(answer.size()));
  return answerLength < 1 ? SCN_IO_ERROR : SCN_OK;
}

}  // namespace

int DownloadByteCount(int type) {
  return type >= 0 && type < kDownloadTypes ? kDownloadBytes[type] : 0;
}

ScannerStatus SendSet(int index, int16_t value) {
  CommandBytes command;
  const int length = BuildSetCommand(index, value, command);
  if (length == 0) {
    return SCN_NO_COMMAND;
  }
  return ScannerWrite(command.data(), length) == length ? SCN_OK : SCN_IO_ERROR;
}

ScannerStatus InquireNumber(int index, char kind, int16_t& value) {
  value = 0;
  // Refused before anything is sent, so no data block arrives where a number is expected.
  if (index >= kFirstBlockRow && index <= kLastBlockRow) {
    return SCN_NO_COMMAND;
  }
  CommandBytes inquiry;
  std::array<char, kNumberAnswerSize> answer;
  int inquiryLength = 0;
  int answerLength = 0;
  const ScannerStatus status = Ask(index, kind, inquiry, inquiryLength, answer, answerLength);
  if (status != SCN_OK) {
    return status;
  }
  return ParseResponse(std::string_view(inquiry.data(), inquiryLength),
                       std::string_view(answer.data(), answerLength), value, kValueEnd);
}

ScannerStatus InquireBlock(int index, char* buffer, int capacity, int16_t& length) {
  // The failure values are set first, so each early return below leaves them in place. The buffer
  // needs room for one byte even when capacity is 0.
  length = -1;
  buffer[0] = '\0';
  CommandBytes inquiry;
  std::array<char, kBlockAnswerSize> answer;
  int inquiryLength = 0;
  int answerLength = 0;
  ScannerStatus status = Ask(index, kPresentValue, inquiry, inquiryLength, answer, answerLength);
  if (status != SCN_OK) {
    return status;
  }
  const std::string_view received(answer.data(), answerLength);
  int16_t announced = 0;
  status = ParseResponse(std::string_view(inquiry.data(), inquiryLength), received, announced,
                         kBlockEnd);
  if (status != SCN_OK) {
    return status;
  }
  // The data follow the first "W". Fewer than needed, or a negative length,
  // is a broken answer rather than data to guess at.
  const std::string_view data = received.substr(received.find(kBlockEnd) + 1);
  // With 300 bytes announced and a capacity of 100, 100 are copied and length still becomes 300,
  // which lets the caller see that the data were cut.
  const int copied = std::min<int>(announced, std::max(capacity, 0));
  if (copied < 0 || data.size() < static_cast<size_t>(copied)) {
    return SCN_BAD_RESPONSE;
  }
  std::memcpy(buffer, data.data(), copied);
  buffer[copied] = '\0';
  length = announced;
  return SCN_OK;
}

ScannerStatus ParseResponse(std::string_view sent, std::string_view received, int16_t& value,
                            char terminator) {
  value = 0;
  size_t at = 0;
  // The reply repeats the inquiry up to its kind letter, so the first difference is where the two
  // letters must pair up: 'R' sent needs 'p' received.
  while (at < sent.size() && at < received.size() && sent[at] == received[at]) {
    ++at;
  }
  if (at == sent.size() || at == received.size() || !AnswersInquiry(sent[at], received[at])) {
    return SCN_BAD_RESPONSE;
  }
  ++at;
  const bool negative = at < received.size() && received[at] == '-';
  if (negative) {
    ++at;
  }
  // Unsigned arithmetic makes an oversized number wrap: 70000 ends as 4464.
  uint16_t number = 0;
  for (; at < received.size() && IsDigit(received[at]); ++at) {
    number = static_cast<uint16_t>(number * 10 + (received[at] - '0'));
  }
  // Digits that run to the end of the reply may be only part of a number, so they are not
  // accepted.
  if (at == received.size()) {
    return SCN_BAD_RESPONSE;
  }
  if (received[at] == kNullAnswer) {
    return SCN_NULL_RESPONSE;
  }
  if (received[at] != terminator) {
    return SCN_BAD_RESPONSE;
  }
  // For "-12V" the 12 is negated to 65524, which reads as -12 in 16 bits.
  value = static_cast<int16_t>(negative ? static_cast<uint16_t>(0u - number) : number);
  return SCN_OK;
}

ScannerStatus CheckScannerError() {
  int16_t count = 0;
  ScannerStatus status = InquireNumber(kRowErrorCount, kPresentValue, count);
  // An empty stack leaves here with SCN_OK, a failed inquiry with its own status.
  if (status != SCN_OK || count == 0) {
    return status;
  }
  int16_t deviceError = 0;
  status = InquireNumber(kRowOldestError, kPresentValue, deviceError);
  if (status != SCN_OK) {
    return status;
  }
  // The entry is read before the clear. The outcome of the clear is not reported, so the caller
  // gets the device's error.
  SendSet(kRowClearErrors, 0);
  return DeviceErrorStatus(deviceError);
}

ScannerStatus DownloadBlock(int type, std::span<const uint8_t> data) {
  const int count = DownloadByteCount(type);
  if (count == 0 || data.size() < static_cast<size_t>(count)) {
    return SCN_NO_COMMAND;
  }
  const ScannerStatus status = SendSet(kRowDownloadType, static_cast<int16_t>(type));
  if (status != SCN_OK) {
    return status;
  }
  CommandBytes command;
  const int commandLength =
      BuildSetCommand(kRowDownloadLength, static_cast<int16_t>(count), command);
  // Sized for the longest command followed by the largest table. Bytes of data beyond the type's
  // count are not copied.
  std::array<char, kCommandBufferSize + kLargestDownload> message;
  std::memcpy(message.data(), command.data(), commandLength);
  std::memcpy(message.data() + commandLength, data.data(), count);
  const int total = commandLength + count;
  return ScannerWrite(message.data(), total) == total ? SCN_OK : SCN_IO_ERROR;
}
