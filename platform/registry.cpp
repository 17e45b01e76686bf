#include "platform/registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/file_system.h"

namespace platform {
namespace {

constexpr std::string_view kHeader =
    "; Settings registry. Each [key] line is followed by the key's \"name\"=\"value\" lines.\n";

struct Key {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;
};
using Contents = std::vector<Key>;

bool HasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A key path of non-empty names; the brackets of its line must stay readable.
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

// Nothing when the file cannot be read or holds a line of no known form; a
// missing file is an empty registry.
std::optional<Contents> Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::error_code error;
    if (std::filesystem::exists(path, error) || error) return std::nullopt;
    return Contents{};
  }
  Contents contents;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line.back() != ']') return std::nullopt;
      std::string name = line.substr(1, line.size() - 2);
      if (!IsValidKeyPath(name)) return std::nullopt;
      contents.push_back({std::move(name), {}});
      continue;
    }
    size_t pos = 0;
    std::optional<std::string> name = Unquote(line, pos);
    if (!name || contents.empty() || pos >= line.size() || line[pos] != '=') return std::nullopt;
    ++pos;
    std::optional<std::string> value = Unquote(line, pos);
    if (!value || pos != line.size()) return std::nullopt;
    contents.back().values.emplace_back(std::move(*name), std::move(*value));
  }
  if (in.bad()) return std::nullopt;
  return contents;
}

bool Save(const std::string& path, const Contents& contents) {
  std::string text(kHeader);
  for (const Key& key : contents) {
    text += '[' + key.name + "]\n";
    for (const auto& [name, value] : key.values) text += Quote(name) + '=' + Quote(value) + '\n';
  }

  std::filesystem::path target(path);
  std::error_code error;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  FileReplacement replacement(path);
  if (!replacement.Begin()) return false;
  RawFile file;
  bool written = file.Open(replacement.TempPath(), RawFile::kWrite) &&
                 file.Write(text.data(), text.size()) == static_cast<int64_t>(text.size());
  written = file.Close() && written;
  return written && replacement.Commit();
}

Key* FindKey(Contents& contents, std::string_view name) {
  auto found = std::find_if(contents.begin(), contents.end(),
                            [&](const Key& key) { return EqualsIgnoreCase(key.name, name); });
  return found == contents.end() ? nullptr : &*found;
}

auto FindValue(Key& key, std::string_view name) {
  return std::find_if(key.values.begin(), key.values.end(),
                      [&](const auto& value) { return EqualsIgnoreCase(value.first, name); });
}

}  // namespace

bool RegistryFile::CreateKey(std::string_view key) {
  if (!IsValidKeyPath(key)) return false;
  std::optional<Contents> contents = Load(m_path);
  if (!contents) return false;
  bool changed = false;
  for (size_t end = 0; end != std::string_view::npos;) {
    end = key.find('\\', end + 1);
    std::string_view path = key.substr(0, end);
    if (!FindKey(*contents, path)) {
      contents->push_back({std::string(path), {}});
      changed = true;
    }
  }
  return !changed || Save(m_path, *contents);
}

std::optional<std::string> RegistryFile::ReadString(std::string_view key, std::string_view name) {
  std::optional<Contents> contents = Load(m_path);
  Key* found = contents ? FindKey(*contents, key) : nullptr;
  if (!found) return std::nullopt;
  auto value = FindValue(*found, name);
  if (value == found->values.end()) return std::nullopt;
  return value->second;
}

bool RegistryFile::WriteString(std::string_view key, std::string_view name, std::string_view value) {
  if (value.find('\0') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return false;
  std::optional<Contents> contents = Load(m_path);
  Key* found = contents ? FindKey(*contents, key) : nullptr;
  if (!found) return false;
  auto existing = FindValue(*found, name);
  if (existing == found->values.end())
    found->values.emplace_back(std::string(name), std::string(value));
  else
    existing->second = value;
  return Save(m_path, *contents);
}

bool RegistryFile::DeleteValue(std::string_view key, std::string_view name) {
  std::optional<Contents> contents = Load(m_path);
  Key* found = contents ? FindKey(*contents, key) : nullptr;
  if (!found) return false;
  auto existing = FindValue(*found, name);
  if (existing == found->values.end()) return false;
  found->values.erase(existing);
  return Save(m_path, *contents);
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

std::unique_ptr<Registry> OpenRegistry() { return std::make_unique<RegistryFile>(RegistryFilePath()); }

}  // namespace platform
