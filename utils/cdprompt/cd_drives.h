#pragma once

#include <optional>
#include <string>
#include <vector>

// The CD-ROM drives of the machine, as the prompt sees them.
namespace cdprompt {

class CdDrives {
 public:
  virtual ~CdDrives() = default;
  // Letters of the CD-ROM drives, in alphabetical order.
  virtual std::vector<char> Letters() = 0;
  // The volume label of the disc in the drive; none when no readable disc is in it.
  virtual std::optional<std::string> VolumeLabel(char letter) = 0;
  // Starts "SETUP.EXE" from the root of the disc in the drive; false when
  // it could not be started.
  virtual bool StartSetup(char letter) = 0;
};

// Asks the user to insert the disc, in the user's language; returns when the
// user has answered.
class Prompt {
 public:
  virtual ~Prompt() = default;
  virtual void Show() = 0;
};

}  // namespace cdprompt
