/*
 * Translates between the driver's one registry string and the selections in two lists. The
 * constructor builds the range list and calls Load, which parses the stored string, selects the
 * matching items and keeps the found IRQ and range start as text. Accept compares the selection
 * with those texts and writes or deletes the value only if they differ. Because texts are compared
 * and not indices, a stored IRQ or range that the lists cannot show counts as a change.
 */
#include "utils/cardconf/card_settings.h"

#include <cstdio>
#include <optional>

#include "platform/ascii.h"

namespace cardconf {
namespace {

constexpr std::string_view kDefaultIrq = "7";
// The driver's value is read into 30 bytes with its NUL: a longer one cannot be read.
constexpr size_t kMaxValueLength = 29;

// The starts run from 0200 to ffe0 in steps of 20 hexadecimal, which makes 2032 ranges and, with
// the autodetect text in front, 2033 items. The ranges are built once and copied on later calls.
std::vector<std::string> MakeIoItems(const std::string& autodetect) {
  static const std::vector<std::string> ranges = [] {
    std::vector<std::string> list;
    for (unsigned start = 0x200; start < 0xffff; start += 0x20) {
      char range[16];
      std::snprintf(range, sizeof range, "%04x-%04x", start, start + 0x1f);
      list.emplace_back(range);
    }
    return list;
  }();
  std::vector<std::string> items{autodetect};
  items.insert(items.end(), ranges.begin(), ranges.end());
  return items;
}

// Recognised values: "/IRQ=n;" (7 or 8 characters) and "/IRQ=n; /IO=0xabc"
// (17 or 18), and for ranges at 1000h and above "/IRQ=n; /IO=0xabcd" (18 or 19).
bool HasIoPart(size_t length) { return length >= 17 && length <= 19; }
bool IsRecognisedLength(size_t length) { return length == 7 || length == 8 || HasIoPart(length); }

std::string_view After(std::string_view text, size_t pos) {
  return pos == std::string_view::npos ? std::string_view() : text.substr(pos + 1);
}

// The range start of the text after "/IO=": "0x340" gives "0340", "0x1340"
// gives "1340", and the older "1x340" of four-digit ranges gives "1340" too.
std::string IoStartOf(std::string_view stored) {
  if (stored.size() == 6 && stored.substr(0, 2) == "0x") return std::string(stored.substr(2));
  if (stored.size() < 2) return std::string(stored);
  return std::string(stored.substr(0, 1)) + std::string(stored.substr(2));
}

}  // namespace

// The range list is built from m_autodetect, not from autodetectText, which has been moved from by
// then; m_autodetect is declared first and so is already set.
CardSettings::CardSettings(platform::Registry& registry, std::string autodetectText)
    : m_registry(registry), m_autodetect(std::move(autodetectText)), m_ioItems(MakeIoItems(m_autodetect)) {
  Load();
}

const std::vector<std::string>& CardSettings::IrqItems() {
  static const std::vector<std::string> items{"4", "5", "7", "10", "11", "12", "15"};
  return items;
}

void CardSettings::SelectIo(int index) {
  if (index >= 0 && index < static_cast<int>(m_ioItems.size())) m_ioSelection = index;
}

void CardSettings::SelectIrq(int index) {
  if (index >= 0 && index < static_cast<int>(IrqItems().size())) m_irqSelection = index;
}

void CardSettings::SelectIrqText(std::string_view irq) {
  const auto& items = IrqItems();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] == irq) {
      m_irqSelection = static_cast<int>(i);
      return;
    }
  }
  // An IRQ outside the list selects the default; the test ends the recursion should the default
  // itself be missing.
  if (irq != kDefaultIrq) SelectIrqText(kDefaultIrq);
}

// "0340" picks "0340-035f", item 11. A start that begins no range, such as "0345", leaves item 0,
// autodetect.
void CardSettings::SelectIoText(std::string_view io) {
  m_ioSelection = 0;
  for (size_t i = 0; i < m_ioItems.size(); ++i) {
    std::string_view item = m_ioItems[i];
    if (platform::EqualsIgnoreCase(item, io) || (i > 0 && platform::EqualsIgnoreCase(item.substr(0, 4), io))) {
      m_ioSelection = static_cast<int>(i);
      return;
    }
  }
}

void CardSettings::Load() {
  m_registry.CreateKey(kDeviceKey);
  const std::optional<std::string> stored = m_registry.ReadString(kDeviceKey, kValueName);
  const bool readable = stored && stored->size() <= kMaxValueLength;
  const std::string value = readable ? *stored : std::string();
  m_foundIrq.clear();
  m_foundIo.clear();
  // A missing or overlong value counts as the defaults, so OK without a change writes nothing. A
  // readable value of unrecognised length leaves the found texts empty instead: "/IRQ=5" shows 7
  // and autodetect, and OK then deletes it.
  if (!readable) {
    m_foundIrq = kDefaultIrq;
    m_foundIo = m_autodetect;
  }
  if (!readable || !IsRecognisedLength(value.size())) {
    SelectIrqText(kDefaultIrq);
    m_ioSelection = 0;
    return;
  }

  std::string_view text = value;
  // In "/IRQ=5; /IO=0x300" the text after the first '=' is "5; /IO=0x300". Cut at ';' it gives the
  // IRQ "5"; after its own '=' comes "0x300", which becomes "0300".
  std::string_view irq = After(text, text.find('='));
  m_foundIrq = irq.substr(0, irq.find(';'));
  SelectIrqText(m_foundIrq);
  if (HasIoPart(text.size())) {
    m_foundIo = IoStartOf(After(irq, irq.find('=')));
    SelectIoText(m_foundIo);
  } else {
    m_foundIo = m_autodetect;
    m_ioSelection = 0;
  }
}

CardSettings::Outcome CardSettings::Accept() {
  const std::string& irq = IrqItems()[m_irqSelection];
  const bool autodetect = m_ioSelection == 0;
  const std::string io = autodetect ? m_autodetect : m_ioItems[m_ioSelection].substr(0, 4);
  // Hexadecimal digits match in either case, as the list finds them.
  if (irq == m_foundIrq && platform::EqualsIgnoreCase(io, m_foundIo)) return Outcome::Unchanged;

  // Autodetect with the default IRQ is stored as no value, which Load reads back as the same pair.
  const bool stored =
      autodetect && irq == kDefaultIrq
          ? m_registry.DeleteValue(kDeviceKey, kValueName)
          : m_registry.WriteString(kDeviceKey, kValueName, DriverParameter(irq, autodetect ? "" : io));
  return stored ? Outcome::Saved : Outcome::NotSaved;
}

// IRQ "10" with "1340" gives "/IRQ=10; /IO=0x1340", 19 characters, the longest form that Load
// recognises.
std::string DriverParameter(std::string_view irq, std::string_view ioStart) {
  std::string value = "/IRQ=" + std::string(irq) + ";";
  if (ioStart.empty()) return value;
  // Below 1000h the leading zero gives way to "0x"; four-digit ranges keep all four.
  return value + " /IO=0x" + std::string(ioStart[0] == '0' ? ioStart.substr(1) : ioStart);
}

}  // namespace cardconf
