/*
 * Holds the dialog service in use behind one pointer, which falls back to a silent instance so
 * that Ui() works before any SetUi.
 */
#include "platform/ui_services.h"

namespace platform {
namespace {

UiServices g_silent;
// Never null: Ui() dereferences it unchecked.
UiServices* g_current = &g_silent;

}  // namespace

MessageAnswer UiServices::ShowMessage(const std::string&, const std::string&,
                                      MessageButtons buttons) {
  return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

bool UiServices::BrowseForFile(bool, const std::string&, const std::string&, std::string&) {
  return false;
}

UiServices& Ui() { return *g_current; }

void SetUi(UiServices* services) { g_current = services ? services : &g_silent; }

}  // namespace platform
