#pragma once

#include <cstdint>
#include <memory>

#include "common/mresult.h"
#include "imaging/tiff/tiff_directory.h"

class MBitmap;
class MFile;

// Writes MBitmap images into a new TIFF file ("II"), one directory each.
// The virtual operations keep a fixed order.
class MTiffWriter {
 public:
  MTiffWriter() = default;
  explicit MTiffWriter(MFile* file) : m_file(file) {}
  MTiffWriter(const MTiffWriter&) = delete;
  MTiffWriter& operator=(const MTiffWriter&) = delete;

  virtual ~MTiffWriter();
  // Creates the file and writes its header.
  virtual MRESULT Open();
  virtual MRESULT Close();
  // Appends the image as a new directory. The image is left as it was.
  virtual MRESULT Write(MBitmap* image);
  virtual void SetFile(MFile* file);
  // 1 none, 5 LZW, 32773 PackBits.
  virtual void SetCompression(uint16_t compression);
  // Origin in inches, written as XPosition and YPosition.
  virtual MRESULT SetPosition(float x, float y);

 private:
  MRESULT WriteDirectoryFor(MBitmap& image);
  MRESULT WritePixels(const MBitmap& image);

  std::unique_ptr<TiffDirectory> m_dir;
  std::unique_ptr<TiffEntry[]> m_table;
  uint16_t m_compression = TIFF_COMPRESSION_NONE;
  MFile* m_file = nullptr;
};

// Writes `image` to a new uncompressed TIFF file at `path`, replacing any file
// there only when the new one is complete: a refused or failed save leaves the
// old file as it was.
MRESULT SaveBitmapAsTiff(const char* path, MBitmap* image);
