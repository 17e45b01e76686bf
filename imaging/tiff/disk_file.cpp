/*
 * Carries out the MFile operations on a named disk file: choosing the name in a dialog, moving
 * bytes through a raw handle or a C stream, and reading or setting attributes. A call is checked
 * here, handed to m_handle or a platform function, and its result turned into an MRESULT. Status
 * questions share one cached record that RefreshStatus fills on demand; an operation that changes
 * the file has to mark it stale. In the text modes bytes pass through ReadText and WriteText,
 * which convert the line ends. The time correction is shared by the whole process and measured
 * during a status read.
 */
#include "imaging/tiff/disk_file.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <vector>

#include "common/error_info.h"
#include "platform/ascii.h"
#include "platform/paths.h"
#include "platform/ui_services.h"

namespace {

using platform::RawFile;

// Measured once per process: what the host adds to the times we set.
int64_t g_timeCorrection = 0;
// Tells a measured correction of 0 from one that has not been taken yet.
bool g_timeCorrectionMeasured = false;

// Entries used for more than one type code share these constants.
constexpr const char* kAllFiles = "All files (*.*) |*.*|";
constexpr const char* kTiffFiles = "Tiff files (*.tif) |*.tif|";
constexpr const char* kPictFiles = "PICT files (*.pct) |*.pct|";
constexpr const char* kGifFiles = "GIFF files (*.gif) |*.gif|";

// The index is the file-type code, 0 to 42, so the order is fixed and repeated entries hold their
// places. Each entry must pass IsValidFilterEntry, or browsing with its code is refused.
constexpr std::array<const char*, 43> kFileTypes = {
    kAllFiles,
    kTiffFiles,
    kTiffFiles,
    kPictFiles,
    "Clipboard files (*.clp) |*.clp|",
    kAllFiles,
    "MacPaint files (*.mpt) |*.mpt|",
    "EPSF files (*.eps) |*.eps|",
    "Text files (*.txt) |*.txt|",
    "BitMap files (*.bmp) |*.bmp|",
    kPictFiles,
    kPictFiles,
    kAllFiles,
    "MSWord files (*.doc) |*.doc|",
    "MSPowerPoint files (*.ppt) |*.ppt|",
    "Rich Text Format files (*.rtf) |*.rtf|",
    kGifFiles,
    "Resourse files (*.rc) |*.rc|",
    "Application files (*.exe) |*.exe|",
    kAllFiles,
    kAllFiles,
    "Project files (*.mak) |*.mak|",
    "Photoshop files (*.tif) |*.tif|",
    "PCX files (*.pcx) |*.pcx|",
    kGifFiles,
    "Photocd files (*.pcd) |*.pcd|",
    "JPEG files (*.jpg) |*.jpg|",
    "Apple Script files (*.aps) |*.aps|",
    "Code Warrior Project files (*.cwp) |*.cwp|",
    "Dynamic Linked Library files (*.dll) |*.dll|",
    "Project Make files (*.mak) |*.mak|",
    "Cursor files (*.cur) |*.cur|",
    "Class Wizard files (*.clw) |*.clw|",
    "Icon files (*.ico) |*.ico|",
    "Debug DataBase files (*.pdb) |*.pdb|",
    "Resource files (*.rc) |*.rc|",
    "Mac shared library files (*.sl) |*.sl|",
    "Mac Debug files (*.mmp) |*.mmp|",
    "Mac symbol files (*.mps) |*.mps|",
    "Metrowerks Project files (*.mpr) |*.mpr|",
    "Portable Network Graphics files (*.png) |*.png|",
    "Flash Pix files (*.nif) |*.nif|",
    kAllFiles,
};

// Low-level flags of the open modes; text and binary are the same here.
constexpr std::array<int, 5> kOpenModes = {
    RawFile::kRead,
    RawFile::kRead,
    RawFile::kWrite | RawFile::kCreate | RawFile::kTruncate,
    RawFile::kReadWrite,
    RawFile::kWrite | RawFile::kAppend,
};

// Indexed by the same mode numbers as kOpenModes, but handed to fopen. The two differ for
// appending: "a" creates a missing file, while the handle flags of mode 4 do not ask for creation.
constexpr std::array<const char*, 5> kStreamModes = {"x", "r", "w", "r+", "a"};

// "Description |*.ext|": a bar, "*.", a closing bar at most 6 places after the
// first that ends the entry, and no white space from the first bar on.
bool IsValidFilterEntry(std::string_view entry) {
  // In "Tiff files (*.tif) |*.tif|" the first bar is at 19 and the closing one at 25, the last
  // place: a distance of exactly 6, so extensions of up to three characters fit.
  size_t bar = entry.find('|');
  if (bar == 0 || bar == std::string_view::npos) return false;
  size_t close = entry.find('|', bar + 1);
  if (close == std::string_view::npos || close - bar > 6 || close != entry.size() - 1) return false;
  if (entry.substr(bar + 1, 2) != "*.") return false;
  return entry.substr(bar).find_first_of(" \t\r\n") == std::string_view::npos;
}

// The extension of an entry's pattern ("txt" of "... |*.txt|").
std::string_view EntryExtension(std::string_view entry) {
  size_t bar = entry.find('|');
  // Needs an entry that passed IsValidFilterEntry, which guarantees at least "|*.|" from the first
  // bar on. With the bar at 19 and a length of 26 this takes 3 characters from 22, "tif"; on a
  // shorter tail the subtraction would wrap around.
  return entry.substr(bar + 3, entry.size() - bar - 4);
}

// The extension of a path's file name, or "" when it has none.
std::string_view NameExtension(std::string_view path) {
  // The folders are cut off first, so that a dot in a folder name, as in "C:\a.b\scan", is not
  // taken for the start of an extension.
  size_t slash = path.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// The dialog reports only the chosen name: the chosen filter is the first entry
// whose pattern matches its extension, else the first entry (the dialog's default).
size_t ChosenEntry(const std::vector<std::string_view>& entries, std::string_view extension) {
  // An exact match is sought through the whole list before "*" is considered; otherwise an "All
  // files" entry placed first would hide the specific one.
  if (!extension.empty()) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (platform::EqualsIgnoreCase(EntryExtension(entries[i]), extension)) return i;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
      if (EntryExtension(entries[i]) == "*") return i;
    }
  }
  return 0;
}

}  // namespace

MDiskFile::~MDiskFile() = default;

const char* MDiskFile::FileTypeEntry(int32_t typeCode) {
  // A code outside the table gives null, which BrowseTypes turns into a refusal.
  if (typeCode < 0 || typeCode >= static_cast<int32_t>(kFileTypes.size())) return nullptr;
  return kFileTypes[static_cast<size_t>(typeCode)];
}

// Stays 0 until a status read has measured it.
int64_t MDiskFile::TimeCorrection() { return g_timeCorrection; }

MRESULT MDiskFile::BrowseOpen(const char* const* entries) { return Browse(true, entries); }
MRESULT MDiskFile::BrowseSave(const char* const* entries) { return Browse(false, entries); }

MRESULT MDiskFile::BrowseOpenTypes(int16_t count, const int16_t* typeCodes) {
  return BrowseTypes(true, count, typeCodes);
}

MRESULT MDiskFile::BrowseSaveTypes(int16_t count, const int16_t* typeCodes) {
  return BrowseTypes(false, count, typeCodes);
}

// Turns the codes into the null-terminated list that Browse expects. One unknown code refuses the
// whole request before a dialog is shown; a count of 0 is accepted and becomes an empty list.
MRESULT MDiskFile::BrowseTypes(bool forOpening, int16_t count, const int16_t* typeCodes) {
  if (count < 0 || (count > 0 && typeCodes == nullptr)) return MR_LOGIC_ERROR;
  std::vector<const char*> entries;
  for (int16_t i = 0; i < count; ++i) {
    const char* entry = FileTypeEntry(typeCodes[i]);
    if (entry == nullptr) return MR_LOGIC_ERROR;
    entries.push_back(entry);
  }
  entries.push_back(nullptr);
  return Browse(forOpening, entries.data());
}

// Checks all entries before the dialog appears and changes the object only after the user has
// accepted, so a refusal or a cancel leaves path, filter and codes as they were.
MRESULT MDiskFile::Browse(bool forOpening, const char* const* entries) {
  if (entries == nullptr) return MR_LOGIC_ERROR;
  std::vector<std::string_view> list;
  std::string filter;
  for (; *entries != nullptr; ++entries) {
    if (!IsValidFilterEntry(*entries)) return MR_LOGIC_ERROR;
    list.emplace_back(*entries);
    filter += *entries;
  }
  // Each entry already ends in a bar; one more closes the whole filter, as in "Tiff files (*.tif)
  // |*.tif||".
  filter += '|';
  std::string chosen = m_path;
  if (!platform::Ui().BrowseForFile(forOpening, forOpening ? "Open" : "Save As", filter, chosen)) {
    return MR_USER_CANCELED;
  }
  // With no entries there is nothing to match or to append: the name is taken as it was chosen and
  // the format is unknown.
  if (list.empty()) {
    m_path = chosen;
    m_filter.clear();
    m_formatCode = FILEFORMAT_UNKNOWN;
    m_typeCode = FILETYPE_DEFAULT;
    m_statValid = false;
    return MR_OKAY;
  }
  std::string_view extension = NameExtension(chosen);
  std::string_view entry = list[ChosenEntry(list, extension)];
  std::string_view entryExtension = EntryExtension(entry);
  // A name typed without an extension gets that of the chosen entry: "scan" becomes "scan.tif".
  // For "*" there is nothing definite to append.
  if (extension.empty() && entryExtension != "*") {
    chosen += '.';
    chosen += entryExtension;
  }
  m_path = chosen;
  // This copies the entry. The list holds only views of the caller's strings, which need not
  // outlive the call.
  m_filter = entry;
  m_formatCode = FILEFORMAT_TIFF;
  m_typeCode = FILETYPE_DEFAULT;
  m_statValid = false;
  return MR_OKAY;
}

const char* MDiskFile::GetFilter() const { return m_filter.c_str(); }

// The arguments are checked before the old handle is closed, so a bad mode leaves an open file
// open. Any failure of the open itself is reported as MR_FILE_NOT_FOUND.
MRESULT MDiskFile::Open(int32_t mode) {
  if (m_path.empty() || mode < 0 || mode >= static_cast<int32_t>(kOpenModes.size())) {
    return MR_LOGIC_ERROR;
  }
  m_handle.Close();
  m_textMode = mode == MFILE_READ_TEXT || mode == MFILE_APPEND_TEXT;
  return m_handle.Open(m_path, kOpenModes[static_cast<size_t>(mode)]) ? MR_OKAY
                                                                       : MR_FILE_NOT_FOUND;
}

MRESULT MDiskFile::OpenRead() { return Open(MFILE_READ); }

// Makes an empty file, or empties an existing one, and leaves it closed; callers must open it
// before they write. Any failure to open is reported as MR_DISK_FULL.
MRESULT MDiskFile::Create() {
  if (m_path.empty()) return MR_LOGIC_ERROR;
  m_handle.Close();
  m_statValid = false;
  m_textMode = false;
  if (!m_handle.Open(m_path, RawFile::kReadWrite | RawFile::kCreate | RawFile::kTruncate)) {
    return MR_DISK_FULL;
  }
  m_handle.Close();
  return MR_OKAY;
}

// A short read counts as an error, yet `got` still tells how many characters arrived: asking for
// 10 with 4 left gives 4 and MR_FILE_READ_ERROR. Callers that read to the end must use `got` in
// spite of the status.
MRESULT MDiskFile::Read(void* buffer, int32_t size, int32_t* got) {
  if (got != nullptr) *got = 0;
  if (!m_handle.IsOpen()) return MR_FILE_READ_ERROR;
  if (size < 0) return MR_LOGIC_ERROR;
  int64_t count = m_textMode ? ReadText(static_cast<char*>(buffer), size)
                             : m_handle.Read(buffer, static_cast<size_t>(size));
  if (count < 0) return MR_FILE_READ_ERROR;
  if (got != nullptr) *got = static_cast<int32_t>(count);
  return count < size ? MR_FILE_READ_ERROR : MR_OKAY;
}

// Text mode: a CR before an LF is dropped, so `size` characters may take
// more bytes of the file. A CR at the end of a piece looks at the next byte
// and puts it back.
int64_t MDiskFile::ReadText(char* buffer, int32_t size) {
  // The piece is packed in place: `kept` never passes `i`, so no unread character is overwritten.
  // Each dropped CR leaves room that the next round fills. With size 3 and "a\r\nb" in the file,
  // the first round keeps "a\n" and the second adds "b".
  int32_t done = 0;
  while (done < size) {
    int64_t count = m_handle.Read(buffer + done, static_cast<size_t>(size - done));
    // What was already converted is returned first; being fewer than `size`, it still makes Read
    // report an error.
    if (count < 0) return done > 0 ? done : -1;
    if (count == 0) break;
    char* piece = buffer + done;
    int32_t kept = 0;
    for (int64_t i = 0; i < count; ++i) {
      if (piece[i] == '\r') {
        char next = 0;
        if (i + 1 < count) {
          next = piece[i + 1];
        } else if (m_handle.Read(&next, 1) == 1) {
          m_handle.Seek(-1, RawFile::Origin::Current);
        }
        if (next == '\n') continue;
      }
      // A CR is kept unless an LF follows; at the end of the file `next` stays 0, so a final CR is
      // kept too.
      piece[kept++] = piece[i];
    }
    done += kept;
  }
  return done;
}

MRESULT MDiskFile::ReadExact(void* buffer, int32_t size) { return Read(buffer, size, nullptr); }

MRESULT MDiskFile::Write(const void* buffer, int32_t size, int32_t* put) {
  // The cached size and time are dropped even before the checks, so a partial or failed write
  // cannot leave old values behind.
  m_statValid = false;
  if (put != nullptr) *put = 0;
  if (!m_handle.IsOpen() || size < 0) return MR_LOGIC_ERROR;
  int64_t count = m_textMode ? WriteText(static_cast<const char*>(buffer), size)
                             : m_handle.Write(buffer, static_cast<size_t>(size));
  if (count < 0) return MR_DISK_FULL;
  // Bytes that reached the file are reported, also when the rest did not.
  if (put != nullptr) *put = static_cast<int32_t>(count);
  return count < size ? MR_DISK_FULL : MR_OKAY;
}

// Text mode: each LF goes out as CR LF. The count is of the caller's
// characters whose bytes all reached the file.
int64_t MDiskFile::WriteText(const char* text, int32_t size) {
  std::string out;
  out.reserve(static_cast<size_t>(size) + static_cast<size_t>(size) / 16);
  for (int32_t i = 0; i < size; ++i) {
    if (text[i] == '\n') out += '\r';
    out += text[i];
  }
  int64_t written = m_handle.Write(out.data(), out.size());
  if (written < 0 || static_cast<size_t>(written) == out.size()) {
    return written < 0 ? written : size;
  }
  // Translates bytes written back into characters of the caller. If 2 of the 4 bytes of "a\r\nb"
  // were written, "a" uses 1 and the LF would need 3, so the answer is 1: a line end counts only
  // when both its bytes went out.
  int64_t characters = 0;
  for (int64_t used = 0; characters < size; ++characters) {
    used += text[characters] == '\n' ? 2 : 1;
    if (used > written) break;
  }
  return characters;
}

MRESULT MDiskFile::WriteExact(const void* buffer, int32_t size) {
  return Write(buffer, size, nullptr);
}

// Closing a file that is not open is an error, which lets callers notice an unbalanced Close.
MRESULT MDiskFile::Close() {
  m_statValid = false;
  if (!m_handle.IsOpen()) return MR_LOGIC_ERROR;
  return m_handle.Close() ? MR_OKAY : MR_LOGIC_ERROR;
}

// The raw handle is closed first, so the stream does not share the file with it. The object keeps
// no record of the stream; the caller owns it.
std::FILE* MDiskFile::OpenStream(const char* mode) {
  m_statValid = false;
  m_handle.Close();
  if (m_path.empty() || mode == nullptr) return nullptr;
  std::string host = platform::ResolvePath(m_path);
  return host.empty() ? nullptr : std::fopen(host.c_str(), mode);
}

std::FILE* MDiskFile::OpenStreamMode(int32_t mode) {
  if (mode < 0 || mode >= static_cast<int32_t>(kStreamModes.size())) return nullptr;
  return OpenStream(kStreamModes[static_cast<size_t>(mode)]);
}

// The table follows the MFILE_SEEK_ numbers, in which the end comes before the current position,
// unlike SEEK_CUR and SEEK_END of the C library. An offset of 0 from the current position asks
// where the file stands.
MRESULT MDiskFile::Seek(int32_t origin, int32_t offset, int32_t* position) {
  static constexpr std::array<RawFile::Origin, 3> kOrigins = {
      RawFile::Origin::Begin, RawFile::Origin::End, RawFile::Origin::Current};
  if (!m_handle.IsOpen() || origin < 0 || origin >= static_cast<int32_t>(kOrigins.size())) {
    return MR_LOGIC_ERROR;
  }
  int64_t result = m_handle.Seek(offset, kOrigins[static_cast<size_t>(origin)]);
  // Positions are reported in 32 bits, so one above 2147483647 is refused and not cut; `position`
  // is then left untouched.
  if (result < 0 || result > std::numeric_limits<int32_t>::max()) return MR_LOGIC_ERROR;
  if (position != nullptr) *position = static_cast<int32_t>(result);
  return MR_OKAY;
}

MRESULT MDiskFile::SeekTo(int32_t origin, int32_t offset) { return Seek(origin, offset, nullptr); }

MRESULT MDiskFile::Delete() {
  if (m_path.empty()) return MR_LOGIC_ERROR;
  m_statValid = false;
  // Closed before the deletion, since some hosts refuse to delete a file that is still open.
  m_handle.Close();
  return platform::DeleteFile(m_path) ? MR_OKAY : MR_FILE_NOT_FOUND;
}

// Both caches, the status and the text test, describe the old path and are dropped with it. Null
// counts as an empty path, which most operations refuse.
void MDiskFile::SetPath(const char* path) {
  m_path = path != nullptr ? path : "";
  m_statValid = false;
  m_textChecked = false;
}

void MDiskFile::GetPath(char* out, size_t size) const { CopyText(out, size, m_path.c_str()); }

MRESULT MDiskFile::SetReadOnly(bool readOnly) {
  if (m_path.empty()) return MR_LOGIC_ERROR;
  m_statValid = false;
  return platform::SetReadOnly(m_path, readOnly) ? MR_OKAY : MR_FILE_NOT_FOUND;
}

MRESULT MDiskFile::IsReadOnly(bool* readOnly) {
  if (m_path.empty()) return MR_LOGIC_ERROR;
  bool exists = RefreshStatus();
  // The output is set for a missing file too, to false, so the caller never reads an old value.
  if (readOnly != nullptr) *readOnly = exists && m_status.readOnly;
  return exists ? MR_OKAY : MR_LOGIC_ERROR;
}

MRESULT MDiskFile::GetSize(int32_t* size) {
  if (m_path.empty()) return MR_LOGIC_ERROR;
  bool exists = RefreshStatus();
  // A file larger than 2147483647 bytes is reported as exactly that many, since a plain cast could
  // turn negative. A missing file gives 0.
  if (size != nullptr) {
    *size = exists ? static_cast<int32_t>(std::min<int64_t>(
                         m_status.size, std::numeric_limits<int32_t>::max()))
                   : 0;
  }
  return exists ? MR_OKAY : MR_LOGIC_ERROR;
}

MRESULT MDiskFile::SetModTime(int64_t time) {
  if (m_path.empty()) return MR_LOGIC_ERROR;
  // Refreshed before the new time is set because a refresh may measure the correction, and the
  // measurement itself rewrites the file's times.
  RefreshStatus();
  m_statValid = false;
  return platform::SetFileTime(m_path, time) ? MR_OKAY : MR_LOGIC_ERROR;
}

MRESULT MDiskFile::GetModTime(int64_t* time) {
  if (m_path.empty()) return MR_LOGIC_ERROR;
  bool exists = RefreshStatus();
  // If the host adds 3600 to each time set, the correction is -3600: a time set to 1000 is read as
  // 4600 and reported as 1000 again.
  if (time != nullptr) *time = exists ? m_status.modified + g_timeCorrection : 0;
  return exists ? MR_OKAY : MR_LOGIC_ERROR;
}

bool MDiskFile::Exists() { return !m_path.empty() && RefreshStatus(); }

// Exists has just refreshed m_status, so its directory flag belongs to the current path.
bool MDiskFile::IsDirectory() { return Exists() && m_status.isDirectory; }

// Absence is cached as well: a missing file is not looked up again until something clears
// m_statValid. A measurement that failed leaves its flag unset and is tried again at the next real
// lookup.
bool MDiskFile::RefreshStatus() {
  if (!m_statValid) {
    m_statValid = true;
    m_exists = platform::GetFileStatus(m_path, m_status);
    if (m_exists && !g_timeCorrectionMeasured) MeasureTimeCorrection();
  }
  return m_exists;
}

// Sets the file's times to what was just read and reads them back: the
// difference is what the host's file system adds.
void MDiskFile::MeasureTimeCorrection() {
  // Calls the platform directly and not through RefreshStatus, whose record is being filled. When
  // the host shifts times, the second setting compensates: first 1000, read back 4600, correction
  // -3600, so setting -2600 makes the file read 1000 as before.
  int64_t first = m_status.modified;
  platform::FileStatus again;
  if (!platform::SetFileTime(m_path, first) || !platform::GetFileStatus(m_path, again)) return;
  int64_t correction = first - again.modified;
  if (correction != 0) {
    if (!platform::SetFileTime(m_path, first + correction)) return;
    m_status.modified = first;
  }
  g_timeCorrection = correction;
  g_timeCorrectionMeasured = true;
}

// The answer is kept until SetPath, so later changes to the contents do not alter it.
bool MDiskFile::IsTextFile() {
  if (!m_textChecked) {
    m_isText = ComputeIsText();
    m_textChecked = true;
  }
  return m_isText;
}

// Counts CR LF line ends against characters that do not belong in a text
// file; looks at no more than 25 lines. Reads through a stream of its own,
// so a handle the object holds stays open where it was.
bool MDiskFile::ComputeIsText() {
  std::string host = platform::ResolvePath(m_path);
  std::FILE* stream = host.empty() ? nullptr : std::fopen(host.c_str(), "rb");
  if (stream == nullptr) return false;
  int lines = 0;
  int bad = 0;
  int length = 0;
  int previous = 0;
  // The limits are tested before fgetc, so the loop stops without reading further. `length` counts
  // ordinary characters since the last CR LF, and a run of more than 1024 ends the scan.
  for (int c; lines <= 25 && bad <= 5 && length <= 1024 && (c = std::fgetc(stream)) != EOF;
       previous = c) {
    if (previous == '\r') {
      if (c == '\n') {
        ++lines;
        length = 0;
      } else {
        // A CR without its LF weighs as much as five stray characters, so two of them end the
        // scan.
        bad += 5;
      }
    } else if (c == '\n' || c == 0) {
      ++bad;
    } else if (c != '\r') {
      ++length;
    }
  }
  std::fclose(stream);
  // One bad character needs at least six lines to be outweighed (6 > 5), and five need 26, the
  // most the loop can count. With no bad character a single line end is enough, but a file without
  // any is no text file.
  return lines > 5 * bad;
}
