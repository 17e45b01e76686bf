#pragma once

#include <cstdint>
#include <memory>

#include "common/mresult.h"
#include "imaging/tiff/tiff_directory.h"

class MBitmap;
class MBitmapStrip;
class MFile;

// Reads the first image of a TIFF file ("II" or "MM") into a new MBitmap.
// The virtual operations keep a fixed order.
class MTiffReader {
 public:
  // Images larger than this are refused before any allocation.
  static constexpr uint32_t kMaxImageBytes = 1u << 30;

  MTiffReader() = default;
  explicit MTiffReader(MFile* file) : m_file(file) {}
  MTiffReader(const MTiffReader&) = delete;
  MTiffReader& operator=(const MTiffReader&) = delete;

  virtual ~MTiffReader();
  // Opens the file and loads its first directory.
  virtual MRESULT Open();
  virtual MRESULT Close();
  // A new strip of the full image's size with its first `lines` lines read.
  virtual MRESULT ReadRows(MBitmapStrip** out, int32_t lines);
  // A new image (owned by the caller) of the current directory.
  virtual MRESULT Read(MBitmap** out);
  virtual void SetFile(MFile* file);
  // Origin in inches; 0, 0 when the file gives none.
  virtual MRESULT GetPosition(float* x, float* y);

 private:
  MRESULT CheckFormat() const;
  MRESULT ReadInto(MBitmap& image, int32_t lines);
  void Release();

  std::unique_ptr<TiffDirectory> m_dir;
  std::unique_ptr<TiffEntry[]> m_table;
  MFile* m_file = nullptr;
};
