#pragma once

#include "platform/ui_services.h"

// Message boxes and file dialogs of non-UI code as Qt windows. Calls from a
// worker thread (the test run) are carried out on the window thread, which
// the caller waits for.
class QtUiServices : public platform::UiServices {
 public:
  platform::MessageAnswer ShowMessage(const std::string& text, const std::string& caption,
                                      platform::MessageButtons buttons) override;
  bool BrowseForFile(bool forOpening, const std::string& title, const std::string& filter,
                     std::string& path) override;
};
