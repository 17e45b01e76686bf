#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

// A fresh folder below the system's temporary folder, removed with everything
// in it when the test ends. Its paths are host paths, which the platform's
// drive table passes on as they are.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    m_path = HostForm(std::filesystem::temp_directory_path()) /
             ("scanvet-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(m_path);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  std::string operator/(std::string_view name) const { return Below(name).string(); }

  // Writes `bytes` exactly as given (no line-end translation) and returns the path.
  std::string Write(std::string_view name, std::string_view bytes) const {
    std::filesystem::path file = Below(name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }

  std::string Read(std::string_view name) const {
    std::ifstream in(Below(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  // On Windows, C: is the installation folder of the program under test and
  // hides the real C:, where the temporary folder usually is. The extended
  // form \\?\C:\... names the real one and is a host path; it takes "\" only.
  static std::filesystem::path HostForm(std::filesystem::path folder) {
#ifdef _WIN32
    std::wstring text = folder.make_preferred().wstring();
    if (text.rfind(LR"(\\)", 0) != 0) text = LR"(\\?\)" + text;
    return text;
#else
    return folder;
#endif
  }

  std::filesystem::path Below(std::string_view name) const { return (m_path / name).make_preferred(); }

  std::filesystem::path m_path;
};
