#include "platform/registry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/detail/registry_key.h"
#include "platform/whole_file.h"

namespace platform {
namespace {

// The first line of a new file, for the person who opens it.
constexpr std::string_view kHeader =
    "; Settings registry, yours to edit: each [key] line is followed by the key's \"name\"=\"value\" lines;"
    " lines starting with ; are comments and are kept.";

bool HasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string Quote(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    switch (c) {
      case '\\': quoted += "\\\\"; break;
      case '"': quoted += "\\\""; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      default: quoted += c;
    }
  }
  return quoted + '"';
}

// Reads a quoted text at `pos`; moves `pos` past its closing quote.
std::optional<std::string> Unquote(std::string_view line, size_t& pos) {
  if (pos >= line.size() || line[pos] != '"') return std::nullopt;
  std::string text;
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      return text;
    }
    if (c == '\\') {
      if (++pos == line.size()) return std::nullopt;
      switch (line[pos]) {
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        default: return std::nullopt;
      }
    } else {
      text += c;
    }
  }
  return std::nullopt;
}

// One line of the file as it was read, kept byte for byte unless changed.
struct Line {
  enum Kind { kOther, kKey, kValue };  // kOther: blank lines and comments
  std::string text;                    // without its line end
  std::string end;                     // "\n", "\r\n", or "" on an unended last line
  Kind kind = kOther;
  std::string name;  // the key's path, or the value's name
  std::string value;
};

// The file's lines; changes touch only the lines they concern, so the
// comments, blank lines and order a person gave the file stay.
struct Document {
  std::vector<Line> lines;

  // The first line of the key, or npos.
  size_t FindKey(std::string_view key) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].kind == Line::kKey && EqualsIgnoreCase(lines[i].name, key)) return i;
    return std::string::npos;
  }

  // A key exists with its own line or as the path of a key below it.
  bool HasKey(std::string_view key) const {
    for (const Line& line : lines) {
      if (line.kind != Line::kKey) continue;
      std::string_view name = line.name;
      if (name.size() >= key.size() && EqualsIgnoreCase(name.substr(0, key.size()), key) &&
          (name.size() == key.size() || name[key.size()] == '\\'))
        return true;
    }
    return false;
  }

  // The value's line in the key's section starting at `keyLine`, or npos.
  size_t FindValue(size_t keyLine, std::string_view name) const {
    for (size_t i = keyLine + 1; i < lines.size() && lines[i].kind != Line::kKey; ++i)
      if (lines[i].kind == Line::kValue && EqualsIgnoreCase(lines[i].name, name)) return i;
    return std::string::npos;
  }

  // Where a new value of the key goes: after its last value, else after its line.
  size_t EndOfValues(size_t keyLine) const {
    size_t end = keyLine + 1;
    for (size_t i = end; i < lines.size() && lines[i].kind != Line::kKey; ++i)
      if (lines[i].kind == Line::kValue) end = i + 1;
    return end;
  }

  // New lines end as the file's first line does.
  std::string LineEnd() const {
    return !lines.empty() && lines.front().end == "\r\n" ? "\r\n" : "\n";
  }

  void Insert(size_t at, Line line) {
    line.end = LineEnd();
    // The line before gets an end if the file had none after its last line.
    if (at > 0 && lines[at - 1].end.empty()) lines[at - 1].end = line.end;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  }
  void Append(Line line) {
    if (lines.empty()) {
      Line header;
      header.text = kHeader;
      header.end = "\n";
      lines.push_back(std::move(header));
    }
    Insert(lines.size(), std::move(line));
  }
};

Line KeyLine(std::string_view key) {
  Line line;
  line.kind = Line::kKey;
  line.name = key;
  line.text = '[' + line.name + ']';
  return line;
}

Line ValueLine(std::string_view name, std::string_view value) {
  Line line;
  line.kind = Line::kValue;
  line.name = name;
  line.value = value;
  line.text = Quote(name) + '=' + Quote(value);
  return line;
}

// Reads the line's key or value; false when it is of no known form.
bool Parse(Line& line, bool inKey) {
  const std::string_view text = line.text;
  if (text.empty() || text[0] == ';') return true;
  if (text[0] == '[') {
    if (text.back() != ']') return false;
    line.kind = Line::kKey;
    line.name = text.substr(1, text.size() - 2);
    return IsValidKeyPath(line.name);
  }
  size_t pos = 0;
  std::optional<std::string> name = Unquote(text, pos);
  if (!name || !inKey || pos >= text.size() || text[pos] != '=') return false;
  ++pos;
  std::optional<std::string> value = Unquote(text, pos);
  if (!value || pos != text.size()) return false;
  line.kind = Line::kValue;
  line.name = std::move(*name);
  line.value = std::move(*value);
  return true;
}

// Nothing when the file cannot be read or holds a line of no known form; a
// missing file is an empty registry.
std::optional<Document> Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::error_code error;
    if (std::filesystem::exists(path, error) || error) return std::nullopt;
    return Document{};
  }
  Document document;
  bool inKey = false;
  std::string text;
  while (std::getline(in, text)) {
    Line line;
    line.end = in.eof() ? "" : "\n";
    if (!text.empty() && text.back() == '\r') {
      text.pop_back();
      line.end = "\r" + line.end;
    }
    line.text = std::move(text);
    if (!Parse(line, inKey)) return std::nullopt;
    inKey = inKey || line.kind == Line::kKey;
    document.lines.push_back(std::move(line));
  }
  if (in.bad()) return std::nullopt;
  return document;
}

bool Save(const std::string& path, const Document& document) {
  std::string text;
  for (const Line& line : document.lines) text += line.text + line.end;

  std::filesystem::path target(path);
  std::error_code error;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  return ReplaceWholeFile(path, text);
}

}  // namespace

// The brackets of a key's line must stay readable.
bool IsValidKeyPath(std::string_view key) {
  if (key.empty() || HasLineBreakOrNul(key)) return false;
  size_t start = 0;
  for (;;) {
    size_t end = key.find('\\', start);
    if (end == start) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
    if (start == key.size()) return false;
  }
}

bool RegistryFile::CreateKey(std::string_view key) {
  if (!IsValidKeyPath(key)) return false;
  std::optional<Document> document = Load(m_path);
  if (!document) return false;
  bool changed = false;
  for (size_t end = 0; end != std::string_view::npos;) {
    end = key.find('\\', end + 1);
    std::string_view path = key.substr(0, end);
    if (!document->HasKey(path)) {
      document->Append(KeyLine(path));
      changed = true;
    }
  }
  return !changed || Save(m_path, *document);
}

std::optional<std::string> RegistryFile::ReadString(std::string_view key, std::string_view name) {
  std::optional<Document> document = Load(m_path);
  if (!document) return std::nullopt;
  const size_t keyLine = document->FindKey(key);
  if (keyLine == std::string::npos) return std::nullopt;
  const size_t valueLine = document->FindValue(keyLine, name);
  if (valueLine == std::string::npos) return std::nullopt;
  return document->lines[valueLine].value;
}

bool RegistryFile::WriteString(std::string_view key, std::string_view name, std::string_view value) {
  if (value.find('\0') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return false;
  std::optional<Document> document = Load(m_path);
  if (!document || !document->HasKey(key)) return false;
  const size_t keyLine = document->FindKey(key);
  if (keyLine == std::string::npos) {
    // A key that only the path of a key below it made gets its own line.
    document->Append(KeyLine(key));
    document->Append(ValueLine(name, value));
  } else if (const size_t valueLine = document->FindValue(keyLine, name); valueLine != std::string::npos) {
    Line& line = document->lines[valueLine];
    std::string end = std::move(line.end);
    line = ValueLine(line.name, value);  // the name as the file spells it
    line.end = std::move(end);
  } else {
    document->Insert(document->EndOfValues(keyLine), ValueLine(name, value));
  }
  return Save(m_path, *document);
}

bool RegistryFile::DeleteValue(std::string_view key, std::string_view name) {
  std::optional<Document> document = Load(m_path);
  if (!document) return false;
  const size_t keyLine = document->FindKey(key);
  if (keyLine == std::string::npos) return false;
  const size_t valueLine = document->FindValue(keyLine, name);
  if (valueLine == std::string::npos) return false;
  document->lines.erase(document->lines.begin() + static_cast<std::ptrdiff_t>(valueLine));
  return Save(m_path, *document);
}

std::string RegistryFilePath() {
  if (const char* path = std::getenv("SCANVET_REGISTRY"); path && *path) return path;
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
    config = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    config = std::string(home) + "/.config";
  else
    config = ".config";
  return config + "/scanvet/registry.txt";
}

}  // namespace platform
