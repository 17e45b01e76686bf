#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

  // Where the last Read or ReadRows found the file's data bad or short, for
  // the error record's file or key field: "strip 3, line 17" (both counted
  // from 0, the line being the first one not read) or "ColorMap"; "" when
  // it failed nowhere in particular.
  const char* GetErrorPlace() const { return m_errorPlace.c_str(); }

 private:
  MRESULT CheckFormat() const;
  MRESULT ReadInto(MBitmap& image, int32_t lines);
  void Release();

  std::unique_ptr<TiffDirectory> m_dir;
  std::unique_ptr<TiffEntry[]> m_table;
  MFile* m_file = nullptr;
  std::string m_errorPlace;
};
