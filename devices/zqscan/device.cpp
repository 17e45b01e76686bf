/*
 * Plays a scanner on the far side of the host's Write and Read calls. CheckOut has to succeed
 * before either moves bytes. Write acts on each command the parser hands back: set commands change
 * settings or start a scan, and inquiries put their answers in m_output, where Read collects them
 * later. A refused command does not make Write fail; it leaves a number in m_errors, which the
 * host learns by inquiry.
 */
#include "devices/zqscan/device.h"

#include <string>

#include "devices/zqscan/device_tables.h"
#include "devices/zqscan/model_identity.h"
#include "devices/zqscan/target_scan.h"

namespace zqscan {
namespace {

constexpr int kCheckedOut = 1;
constexpr int kHeldElsewhere = -100;
constexpr int kNoScanner = 0;
constexpr int kIoFailure = -10;

// The reply letter that echoes each inquiry kind.
char ReplyLetter(char kind) {
  switch (kind) {
    case 'R': return 'p';
    case 'L': return 'k';
    case 'H': return 'g';
    default: return 'd';
  }
}

// ReplyHead(10323, 'R') gives ESC *s10323p; the caller adds a number and V, a length with W and
// the bytes, or N for no answer.
std::string ReplyHead(int number, char kind) {
  return std::string("\x1b*s") + std::to_string(number) + ReplyLetter(kind);
}

}  // namespace

// m_settings and m_renderer read m_profile, so m_profile has to stay declared before them in the
// class.
Device::Device(DeviceProfile profile)
    : m_profile(std::move(profile)),
      m_settings(m_profile.model, m_profile.settings),
      m_renderer(MakeTargetRenderer(m_profile.optics)) {
  for (int error : m_profile.errors) m_errors.Push(error);
}

int Device::CheckOut() {
  switch (m_profile.checkOut) {
    case CheckOutMode::Busy: return kHeldElsewhere;
    case CheckOutMode::Absent: return kNoScanner;
    case CheckOutMode::IoError: return kIoFailure;
    case CheckOutMode::Ready: break;
  }
  // A second CheckOut without a Return gets the same -100 as a scanner held elsewhere.
  if (m_checkedOut) return kHeldElsewhere;
  m_checkedOut = true;
  return kCheckedOut;
}

int Device::Return() {
  bool wasCheckedOut = m_checkedOut;
  m_checkedOut = false;
  return wasCheckedOut ? 1 : 0;
}

int Device::Write(const uint8_t* bytes, int count) {
  // The sign is tested before the cast, which would turn -1 into a huge size. Null is accepted
  // with a count of 0.
  if (!Working() || count < 0 || (bytes == nullptr && count > 0)) return -1;
  for (const Command& command : m_parser.Feed(bytes, static_cast<std::size_t>(count))) Handle(command);
  return count;
}

int Device::Read(uint8_t* buffer, int capacity) {
  if (!Working() || capacity < 0 || (buffer == nullptr && capacity > 0)) return -1;
  return static_cast<int>(m_output.Read(buffer, static_cast<std::size_t>(capacity)));
}

std::optional<int16_t> Device::Present(int number, int view) const {
  int index = FindSettingByNumber(number);
  if (index < 0) return std::nullopt;
  return m_settings.PresentIn(index, view);
}

const std::vector<uint8_t>* Device::Downloaded(int type) const {
  auto it = m_downloads.find(type);
  return it == m_downloads.end() ? nullptr : &it->second;
}

bool Device::Working() const { return m_checkedOut && m_profile.checkOut == CheckOutMode::Ready; }

void Device::Handle(const Command& command) {
  switch (command.kind) {
    case Command::Kind::Reset: Reset(); return;
    case Command::Kind::Set: HandleSet(command.group, command.letter, command.value); return;
    case Command::Kind::Inquiry: HandleInquiry(command.value, command.letter); return;
    case Command::Kind::Download: HandleDownload(command); return;
    case Command::Kind::Malformed: m_errors.Push(kErrorSyntax); return;
  }
}

void Device::HandleSet(char group, char letter, int32_t value) {
  if (std::optional<Action> action = FindAction(group, letter)) {
    HandleAction(*action);
    return;
  }
  int index = FindSettingBySet(group, letter);
  // A row this model lacks counts as unknown. The index test comes first so that -1 does not reach
  // Has.
  if (index < 0 || !m_settings.Has(index)) {
    m_errors.Push(kErrorUnknown);
    return;
  }
  if (m_settings.Set(index, value) != SettingStore::SetResult::Stored) m_errors.Push(kErrorRange);
  ReportStandingFault();
}

void Device::HandleAction(Action action) {
  switch (action) {
    case Action::ClearErrors:
      m_errors.Clear();
      // Returning here keeps a standing fault off the stack until the next command that reports
      // it.
      return;
    case Action::StartScan:
      // StartScan reports the fault itself; falling out to the end would push it twice.
      StartScan();
      return;
    case Action::Accept:
      break;
  }
  ReportStandingFault();
}

void Device::HandleInquiry(int number, char kind) {
  if (kind == 'E') {
    HandleDeviceInquiry(number);
    return;
  }
  int index = FindSettingByNumber(number);
  // A setting flagged answersDevice, such as 1045, answers null here and gives its value under
  // kind 'E'.
  if (index < 0 || !m_settings.Has(index) || Settings()[index].answersDevice) {
    m_output.Queue(ReplyHead(number, kind) + "N");
    return;
  }
  int16_t value = kind == 'L'   ? m_settings.Minimum(index)
                  : kind == 'H' ? m_settings.Maximum(index)
                                : m_settings.Present(index);
  m_output.Queue(ReplyHead(number, kind) + std::to_string(value) + "V");
}

void Device::HandleDeviceInquiry(int number) {
  std::string head = ReplyHead(number, 'E');
  // Block numbers are settled here: one without a block answers N and is not looked up as a
  // number.
  if (IsBlockParam(number)) {
    std::optional<std::string> block = BlockAnswer(number);
    m_output.Queue(block ? head + std::to_string(block->size()) + "W" + *block : head + "N");
    return;
  }
  std::optional<int32_t> value = DeviceParamValue(number);
  m_output.Queue(value ? head + std::to_string(*value) + "V" : head + "N");
}

std::optional<int32_t> Device::DeviceParamValue(int number) const {
  if (const DeviceParamSpec* param = FindDeviceParam(number)) {
    ViewFormat format = m_settings.Format(m_settings.SelectedView());
    switch (param->source) {
      case ParamSource::Fixed: return param->value;
      case ParamSource::ErrorCount: return m_errors.Count();
      case ParamSource::NewestError: return m_errors.Newest();
      case ParamSource::OldestError: return m_errors.Oldest();
      case ParamSource::PixelsPerLine: return format.pixelsPerLine;
      case ParamSource::BytesPerLine: return format.bytesPerLine;
      case ParamSource::Lines: return format.lines;
      case ParamSource::BitsPerPixel: return format.bitsPerPixel;
    }
  }
  int index = FindSettingByNumber(number);
  if (index >= 0 && Settings()[index].answersDevice && m_settings.Has(index)) return m_settings.Present(index);
  return std::nullopt;
}

std::optional<std::string> Device::BlockAnswer(int number) const {
  auto it = m_profile.blocks.find(number);
  // An entry without a value is a null answer; a number with no entry gets the model's default.
  if (it != m_profile.blocks.end()) return it->second;
  return DefaultBlock(m_profile.model, number);
}

// The type must have been set beforehand. For type 2, a length of 9 stores the data; 8 pushes
// kErrorDataLength and keeps the earlier download.
void Device::HandleDownload(const Command& command) {
  int type = m_settings.Present(FindSettingByNumber(kDownloadType));
  m_settings.Set(FindSettingByNumber(kDownloadLength), command.value);
  if (command.value == DownloadSize(type)) {
    m_downloads[type] = command.data;
  } else {
    m_errors.Push(kErrorDataLength);
  }
  ReportStandingFault();
}

// Replies already queued and downloaded data stay. The fault is pushed after the clear, or the
// clear would wipe it.
void Device::Reset() {
  m_settings.Reset();
  m_errors.Clear();
  m_output.DropScan();
  ReportStandingFault();
}

void Device::StartScan() {
  // The old scan goes first, so a start stopped by a fault leaves none of its data to read.
  m_output.DropScan();
  ReportStandingFault();
  // A standing fault stops the scan before any data.
  if (m_profile.fault || !m_renderer) return;
  std::vector<ViewFormat> formats;
  for (int view = 0; view < m_settings.ScanViews(); ++view) formats.push_back(m_settings.Format(view));
  m_output.StartScan(m_renderer(formats));
}

void Device::ReportStandingFault() {
  if (m_profile.fault) m_errors.Push(*m_profile.fault);
}

}  // namespace zqscan
