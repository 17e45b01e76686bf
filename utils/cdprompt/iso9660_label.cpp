/*
 * Walks the volume descriptors of a disc or image, one 2048-byte sector each, until the primary
 * one yields its label. A failed read, a wrong signature or the terminator ends the search with
 * none.
 */
#include "utils/cdprompt/iso9660_label.h"

#include <cstring>
#include <fstream>

namespace cdprompt {
namespace {

constexpr size_t kSectorSize = 2048;
constexpr size_t kFirstDescriptor = 16;
// A disc lists a few descriptors before the terminator; a run longer than
// this is no volume descriptor set.
constexpr size_t kMaxDescriptors = 64;
constexpr unsigned char kPrimary = 1;
constexpr unsigned char kTerminator = 255;
constexpr size_t kIdentifierOffset = 40;
constexpr size_t kIdentifierSize = 32;

}  // namespace

std::optional<std::string> ReadIso9660Label(const std::string& path) {
  std::ifstream disc(path, std::ios::binary);
  if (!disc) return std::nullopt;
  for (size_t index = 0; index < kMaxDescriptors; ++index) {
    char sector[kSectorSize];
    // The first descriptor is at byte 16 * 2048 = 32768.
    disc.seekg(static_cast<std::streamoff>((kFirstDescriptor + index) * kSectorSize));
    if (!disc.read(sector, sizeof sector)) return std::nullopt;
    if (std::memcmp(sector + 1, "CD001", 5) != 0) return std::nullopt;
    const auto type = static_cast<unsigned char>(sector[0]);
    if (type == kTerminator) return std::nullopt;
    // Other descriptor types may come before the primary one.
    if (type != kPrimary) continue;
    std::string label(sector + kIdentifierOffset, kIdentifierSize);
    // The explicit length keeps the NUL in the set of padding characters. A label of padding alone
    // becomes empty, not none.
    const size_t end = label.find_last_not_of(std::string(" \0", 2));
    label.resize(end == std::string::npos ? 0 : end + 1);
    return label;
  }
  return std::nullopt;
}

}  // namespace cdprompt
