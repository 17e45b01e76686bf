#pragma once

// Small TIFF files put together byte by byte, in either byte order, for
// golden layouts and for files with faults.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tiff_test {

class TiffBuilder {
 public:
  // Stands for the offset of the pixel data in a value list.
  static constexpr uint32_t kDataOffset = 0xFFFFFFFF;

  struct Field {
    uint16_t tag;
    uint16_t type;
    std::vector<uint32_t> values;  // rationals as pairs
    uint32_t count = 0;            // 0: from the values
  };

  explicit TiffBuilder(bool bigEndian = false) : m_big(bigEndian) {}

  // Adds the field in tag order, replacing one of the same tag.
  TiffBuilder& Add(uint16_t tag, uint16_t type, std::vector<uint32_t> values, uint32_t count = 0) {
    Remove(tag);
    auto at = std::find_if(m_fields.begin(), m_fields.end(), [&](const Field& f) { return f.tag > tag; });
    m_fields.insert(at, {tag, type, std::move(values), count});
    return *this;
  }
  TiffBuilder& Remove(uint16_t tag) {
    std::erase_if(m_fields, [&](const Field& f) { return f.tag == tag; });
    return *this;
  }
  TiffBuilder& Data(std::vector<uint8_t> data) {
    m_data = std::move(data);
    return *this;
  }

  // Header, the directory at 8, out-of-line values, then the data.
  std::string Build() const {
    std::string file = m_big ? "MM" : "II";
    Put16(file, 42);
    Put32(file, 8);
    uint32_t valuesAt = 8 + 2 + 12 * static_cast<uint32_t>(m_fields.size()) + 4;
    std::string values;
    std::vector<std::string> inlineValues;
    for (const Field& f : m_fields) {
      std::string bytes;
      for (uint32_t v : f.values) PutValue(bytes, f.type, v);
      if (bytes.size() <= 4) {
        bytes.resize(4, '\0');
        inlineValues.push_back(bytes);
      } else {
        std::string offset;
        Put32(offset, valuesAt + static_cast<uint32_t>(values.size()));
        inlineValues.push_back(offset);
        values += bytes;
      }
    }
    uint32_t dataAt = valuesAt + static_cast<uint32_t>(values.size());
    Put16(file, static_cast<uint16_t>(m_fields.size()));
    for (size_t i = 0; i < m_fields.size(); ++i) {
      const Field& f = m_fields[i];
      Put16(file, f.tag);
      Put16(file, f.type);
      Put32(file, f.count != 0 ? f.count : Count(f));
      file += ReplaceDataOffset(inlineValues[i], dataAt);
    }
    Put32(file, 0);
    file += ReplaceDataOffset(values, dataAt);
    file.append(m_data.begin(), m_data.end());
    return file;
  }

 private:
  static uint32_t Count(const Field& f) {
    bool pairs = f.type == 5 || f.type == 10;
    return static_cast<uint32_t>(pairs ? f.values.size() / 2 : f.values.size());
  }
  void PutValue(std::string& out, uint16_t type, uint32_t v) const {
    if (type == 1 || type == 2 || type == 6 || type == 7) {
      out += static_cast<char>(v);
    } else if (type == 3 || type == 8) {
      Put16(out, static_cast<uint16_t>(v));
    } else {
      Put32(out, v);
    }
  }
  // The data offset placeholder, in either byte order, becomes the real one.
  std::string ReplaceDataOffset(std::string bytes, uint32_t dataAt) const {
    std::string marker;
    Put32(marker, kDataOffset);
    std::string real;
    Put32(real, dataAt);
    for (size_t at = 0; (at = bytes.find(marker, at)) != std::string::npos; at += 4) {
      bytes.replace(at, 4, real);
    }
    return bytes;
  }
  void Put16(std::string& out, uint16_t v) const {
    char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    if (m_big) std::swap(b[0], b[1]);
    out.append(b, 2);
  }
  void Put32(std::string& out, uint32_t v) const {
    char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                 static_cast<char>(v >> 24)};
    if (m_big) {
      std::swap(b[0], b[3]);
      std::swap(b[1], b[2]);
    }
    out.append(b, 4);
  }

  bool m_big;
  std::vector<Field> m_fields;
  std::vector<uint8_t> m_data;
};

// An uncompressed grey 8-bit image in one strip.
inline TiffBuilder GreyFile(uint32_t width, uint32_t height, std::vector<uint8_t> pixels,
                            bool bigEndian = false) {
  TiffBuilder b(bigEndian);
  b.Add(256, 3, {width})
      .Add(257, 3, {height})
      .Add(258, 3, {8})
      .Add(259, 3, {1})
      .Add(262, 3, {1})
      .Add(273, 4, {TiffBuilder::kDataOffset})
      .Add(277, 3, {1})
      .Add(278, 4, {height})
      .Add(279, 4, {static_cast<uint32_t>(pixels.size())})
      .Add(282, 5, {300, 1})
      .Add(283, 5, {300, 1})
      .Add(296, 3, {2});
  b.Data(std::move(pixels));
  return b;
}

}  // namespace tiff_test
