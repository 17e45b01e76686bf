#pragma once

#include <string>

// Dialogs that non-UI code may need. The default is silent (message boxes
// answer with their default button, browsing is canceled); front ends
// install their own.
namespace platform {

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class UiServices {
 public:
  virtual ~UiServices() = default;
  virtual MessageAnswer ShowMessage(const std::string& text, const std::string& caption,
                                    MessageButtons buttons);
  // Asks for a file name; `path` holds the proposal and receives the choice.
  // `filter` pairs descriptions and patterns as "Text (*.txt)|*.txt||".
  // False when the user canceled.
  virtual bool BrowseForFile(bool forOpening, const std::string& title, const std::string& filter,
                             std::string& path);
};

UiServices& Ui();
// Installs `services` (not owned); nullptr restores the silent default.
void SetUi(UiServices* services);

}  // namespace platform
