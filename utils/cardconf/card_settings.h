#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

// The state of the card's resource dialog: the two lists, what was stored when
// the dialog opened, and turning the chosen range and interrupt into the
// parameter string that the card's Windows NT driver reads at start-up.
namespace cardconf {

inline constexpr std::string_view kDeviceKey =
    "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\sym53416\\Parameters\\Device";
inline constexpr std::string_view kValueName = "DriverParameter";

class CardSettings {
 public:
  enum class Outcome {
    Unchanged,  // the selection is what was found: nothing written
    Saved,      // written or deleted; takes effect after a restart
    NotSaved,   // the registry refused the change
  };

  // Opens the driver's key (creating it) and selects what its value holds.
  // `autodetectText` is the first item of the range list.
  CardSettings(platform::Registry& registry, std::string autodetectText);

  // The autodetect text, then the ranges "0200-021f" to "ffe0-ffff".
  const std::vector<std::string>& IoItems() const { return m_ioItems; }
  // "4", "5", "7", "10", "11", "12", "15".
  static const std::vector<std::string>& IrqItems();

  int IoSelection() const { return m_ioSelection; }
  int IrqSelection() const { return m_irqSelection; }
  void SelectIo(int index);
  void SelectIrq(int index);

  // OK pressed: stores the selection unless it is what the dialog found.
  Outcome Accept();

 private:
  void Load();
  void SelectIrqText(std::string_view irq);
  void SelectIoText(std::string_view io);

  platform::Registry& m_registry;
  std::string m_autodetect;
  std::vector<std::string> m_ioItems;
  int m_ioSelection = 0;
  int m_irqSelection = 0;
  // The IRQ and I/O texts of the value found when the dialog opened; the I/O
  // text is the range start ("0340") or the autodetect text.
  std::string m_foundIrq;
  std::string m_foundIo;
};

// The stored value for an IRQ and a range start ("0340"), or for an IRQ alone
// when `ioStart` is empty (autodetect).
std::string DriverParameter(std::string_view irq, std::string_view ioStart);

}  // namespace cardconf
