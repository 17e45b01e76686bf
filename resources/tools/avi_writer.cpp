#include "resources/tools/avi_writer.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "resources/tools/little_endian.h"

namespace res_tools {
namespace {

void PutCode(std::vector<uint8_t>& out, std::string_view code) { out.insert(out.end(), code.begin(), code.end()); }

void PutChunk(std::vector<uint8_t>& out, std::string_view code, const std::vector<uint8_t>& data) {
  PutCode(out, code);
  Put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2 != 0) out.push_back(0);
}

// A LIST (or the RIFF) with its form code in front of its chunks.
std::vector<uint8_t> List(std::string_view form, const std::vector<uint8_t>& chunks) {
  std::vector<uint8_t> data;
  PutCode(data, form);
  data.insert(data.end(), chunks.begin(), chunks.end());
  return data;
}

}  // namespace

std::vector<uint8_t> EncodeRle8(const std::vector<uint8_t>& indexes, int width, int height) {
  std::vector<uint8_t> out;
  for (int y = height - 1; y >= 0; --y) {
    const uint8_t* row = &indexes[static_cast<size_t>(y) * static_cast<size_t>(width)];
    int x = 0;
    while (x < width) {
      int run = 1;
      while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
      if (run >= 3) {
        out.push_back(static_cast<uint8_t>(run));
        out.push_back(row[x]);
        x += run;
        continue;
      }
      // A literal stretch up to the next run of three.
      int count = 0;
      while (x + count < width && count < 255 &&
             !(x + count + 2 < width && row[x + count] == row[x + count + 1] &&
               row[x + count] == row[x + count + 2])) {
        ++count;
      }
      if (count < 3) {  // absolute mode needs three or more
        for (int i = 0; i < count; ++i) {
          out.push_back(1);
          out.push_back(row[x + i]);
        }
      } else {
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(count));
        out.insert(out.end(), row + x, row + x + count);
        if (count % 2 != 0) out.push_back(0);
      }
      x += count;
    }
    out.push_back(0);
    out.push_back(y == 0 ? 1 : 0);  // end of bitmap after the top row, else end of line
  }
  return out;
}

std::vector<uint8_t> WriteRle8Avi(const PaletteFrames& clip) {
  if (clip.palette.empty() || clip.palette.size() > 256 || clip.frames.empty()) {
    throw std::invalid_argument("WriteRle8Avi: needs a palette of 1 to 256 colours and a frame");
  }
  const auto frameCount = static_cast<uint32_t>(clip.frames.size());
  const auto width = static_cast<uint32_t>(clip.width);
  const auto height = static_cast<uint32_t>(clip.height);

  std::vector<std::vector<uint8_t>> encoded;
  size_t largest = 0;
  for (const auto& frame : clip.frames) {
    encoded.push_back(EncodeRle8(frame, clip.width, clip.height));
    largest = std::max(largest, encoded.back().size());
  }

  std::vector<uint8_t> mainHeader;
  Put32(mainHeader, clip.microsecondsPerFrame);
  Put32(mainHeader, 0);       // max bytes per second
  Put32(mainHeader, 0);       // padding granularity
  Put32(mainHeader, 0x10);    // has an index
  Put32(mainHeader, frameCount);
  Put32(mainHeader, 0);       // initial frames
  Put32(mainHeader, 1);       // streams
  Put32(mainHeader, static_cast<uint32_t>(largest));
  Put32(mainHeader, width);
  Put32(mainHeader, height);
  for (int i = 0; i < 4; ++i) Put32(mainHeader, 0);

  std::vector<uint8_t> streamHeader;
  PutCode(streamHeader, "vids");
  PutCode(streamHeader, "mrle");
  Put32(streamHeader, 0);  // flags
  Put16(streamHeader, 0);  // priority
  Put16(streamHeader, 0);  // language
  Put32(streamHeader, 0);  // initial frames
  Put32(streamHeader, clip.microsecondsPerFrame);  // scale
  Put32(streamHeader, 1000000);                    // rate: frames per second = rate / scale
  Put32(streamHeader, 0);  // start
  Put32(streamHeader, frameCount);
  Put32(streamHeader, static_cast<uint32_t>(largest));
  Put32(streamHeader, 0xFFFFFFFF);  // quality: default
  Put32(streamHeader, 0);           // sample size: varies
  Put16(streamHeader, 0);
  Put16(streamHeader, 0);
  Put16(streamHeader, width);
  Put16(streamHeader, height);

  std::vector<uint8_t> format;
  Put32(format, 40);
  Put32(format, width);
  Put32(format, height);  // positive: rows from the bottom
  Put16(format, 1);       // planes
  Put16(format, 8);       // bits per pixel
  Put32(format, 1);       // RLE8
  Put32(format, 0);       // image size: varies
  Put32(format, 0);
  Put32(format, 0);
  Put32(format, static_cast<uint32_t>(clip.palette.size()));
  Put32(format, 0);
  for (const auto& colour : clip.palette) {
    format.insert(format.end(), {colour[2], colour[1], colour[0], 0});  // blue, green, red, reserved
  }

  std::vector<uint8_t> streamList;
  PutChunk(streamList, "strh", streamHeader);
  PutChunk(streamList, "strf", format);
  std::vector<uint8_t> headerList;
  PutChunk(headerList, "avih", mainHeader);
  PutChunk(headerList, "LIST", List("strl", streamList));

  std::vector<uint8_t> movie;
  std::vector<uint8_t> index;
  for (const auto& frame : encoded) {
    PutCode(index, "00dc");
    Put32(index, 0x10);  // key frame: every frame is whole
    Put32(index, static_cast<uint32_t>(movie.size() + 4));  // from the movi form code
    Put32(index, static_cast<uint32_t>(frame.size()));
    PutChunk(movie, "00dc", frame);
  }

  std::vector<uint8_t> body;
  PutChunk(body, "LIST", List("hdrl", headerList));
  PutChunk(body, "LIST", List("movi", movie));
  PutChunk(body, "idx1", index);
  std::vector<uint8_t> file;
  PutChunk(file, "RIFF", List("AVI ", body));
  return file;
}

}  // namespace res_tools
