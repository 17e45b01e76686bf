#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/library.h"
#include "resources/scanvet_res.h"

// The resource library "ScanvetRes.dll", loaded by name: the source of every
// text, dialog layout, picture and icon the program shows.
class ResourceLibrary {
 public:
  ResourceLibrary();
  ResourceLibrary(const ResourceLibrary&) = delete;
  ResourceLibrary& operator=(const ResourceLibrary&) = delete;
  ~ResourceLibrary();

  // False when the library or one of its entries cannot be had; ErrorCode()
  // then tells why, as the system numbers it.
  bool Load(const std::string& name = "ScanvetRes.dll");
  // The code for a library that is no resource library (on Windows: one that
  // holds no resources): the system's number for a missing procedure.
  static constexpr unsigned kNotResourceLibrary = 127;
  unsigned ErrorCode() const { return m_errorCode; }

  // Lookups; nothing when the library lacks the id.
  std::optional<std::string> String(int id) const;
  const ScanvetResDialogTemplate* Dialog(int id) const;
  std::optional<std::span<const unsigned char>> Image(int id) const;

  // What the program needs and the library lacks, as "string 107",
  // "dialog 179" or "picture 186"; empty for a whole library.
  std::vector<std::string> MissingResources() const;

  // A text the program needs ("" when missing: MissingResources names it).
  std::string Text(int id) const { return String(id).value_or(""); }

 private:
  // How the library is read: through its three entries
  // (resource_library_exports.cpp), or on Windows as the system's resources
  // (resource_library_windows.cpp). Null until loaded.
  struct Reader;
  // Makes the backend's reader of the loaded library; false when the
  // library is no resource library.
  bool AttachReader();

  platform::LibraryHandle m_library = nullptr;
  unsigned m_errorCode = 0;
  std::unique_ptr<Reader> m_reader;
};

// Text 125 from the program's own string table, shown when the resource
// library cannot be had, followed by the code.
std::string LibraryMissingMessage(unsigned code);
// The same for a library that lacks something the program needs.
std::string LibraryDamagedMessage(const std::vector<std::string>& missing);
