// TIFF speed against its peers on the full-bed scan, timed in the same run:
//  - the strip coders next to libtiff's, on the strip layout our writer
//    makes (its rows per strip are read back from a file it wrote, and
//    libtiff gets the same), LZW with and without the predictor and
//    PackBits; each decoder decodes its own stream and the other's, and
//    the stream sizes are printed;
//  - writing an LZW file next to libtiff writing the same file;
//  - reading our writer's LZW and PackBits files from disk next to libtiff
//    reading the same files;
//  - uncompressed write and read next to plain write and read of the bytes.
// All output and image memory is reused between runs, so no ratio hides
// first-touch page faults (bench_imaging measures those on their own).
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/scan_image.h"
#include "imaging/bitmap.h"
#include "imaging/tiff/codec.h"
#include "imaging/tiff/disk_file.h"
#include "imaging/tiff/tiff_reader.h"
#include "imaging/tiff/tiff_writer.h"
#include "platform/file_system.h"
#include "testsupport/byte_streams.h"

namespace {

// Bytes of one row without padding, three to a pixel. The braces make the multiplication run in
// size_t.
constexpr size_t kRowBytes = 3 * size_t{kScanWidth};

size_t ImageBytes() { return kRowBytes * kScanHeight; }
const uint8_t* Pixels() { return ScanImage().GetData(); }

// The folder is made on the first call only, under the current directory, and its path is kept for
// the whole process. Once main has removed it, a later call returns the path but does not make the
// folder again.
std::string Folder() {
  static const std::string folder = [] {
    auto path = std::filesystem::current_path() / "bench_tiff_files";
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return folder;
}

std::string PathOf(const char* name) { return Folder() + "/" + name; }

// Our writer's path to disk, used for the timed LZW writes, the layout probe and the files to
// decode. The coding is chosen before Open, and Close follows only an Open that succeeded. The
// const_cast is there because Write takes a non-const bitmap.
MRESULT WriteOurs(const std::string& path, uint16_t compression) {
  MDiskFile file(path.c_str());
  MTiffWriter writer(&file);
  writer.SetCompression(compression);
  MRESULT result = writer.Open();
  if (result == MR_OKAY) {
    result = writer.Write(const_cast<MBitmap*>(&ScanImage()));
    writer.Close();
  }
  return result;
}

// The rows per strip of our writer's LZW files, as libtiff reads them.
int32_t RowsPerStrip() {
  // The probe file is written and read back once per process; later calls return the kept number.
  // Ending the program on failure is deliberate: StripCount divides by this value, and every strip
  // offset and size is built on it.
  static const int32_t rows = [] {
    const std::string path = PathOf("layout.tif");
    // Stays 0 when the write or the open fails, so the one test below covers both.
    uint32_t value = 0;
    if (WriteOurs(path, TIFF_COMPRESSION_LZW) == MR_OKAY) {
      if (TIFF* tiff = TIFFOpen(path.c_str(), "r")) {
        TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &value);
        TIFFClose(tiff);
      }
    }
    if (value == 0) {
      std::fprintf(stderr, "cannot learn the writer's strip layout\n");
      std::exit(1);
    }
    return static_cast<int32_t>(value);
  }();
  return rows;
}

// Rounds up, so a shorter last strip is counted. With 100 rows and 16 to a strip, (100 + 15) / 16
// gives 7 strips.
int32_t StripCount() { return (kScanHeight + RowsPerStrip() - 1) / RowsPerStrip(); }
// Offset of a strip in the raw pixels, which are laid out the same in the scan and in the decode
// buffers. The cast comes first so that the whole product is computed in size_t.
size_t StripStart(int32_t strip) { return static_cast<size_t>(strip) * RowsPerStrip() * kRowBytes; }
size_t StripSize(int32_t strip) {
  // The last strip holds only the rows that are left. With 100 rows and 16 to a strip, strip 6 has
  // min(16, 100 - 96) = 4 rows.
  return static_cast<size_t>(std::min(RowsPerStrip(), kScanHeight - strip * RowsPerStrip())) * kRowBytes;
}

struct Settings {
  const char* name;
  uint16_t compression;
  // The TIFF predictor value: 1 codes the samples as they are, 2 codes each sample's difference
  // from the same sample of the pixel to its left.
  uint16_t predictor;
};

// The order matters. StreamsOf turns an element's address into an index, LibtiffLzwFile takes
// element 0 as plain LZW, and main picks elements 0 and 2 for the file decoding.
constexpr Settings kSettings[] = {
    {"lzw", TIFF_COMPRESSION_LZW, 1},
    {"lzw_predictor", TIFF_COMPRESSION_LZW, 2},
    {"packbits", TIFF_COMPRESSION_PACKBITS, 1},
};

// The encoded strips of the whole image, one after another.
struct Strips {
  std::vector<uint8_t> bytes;
  // Where each strip stops in bytes; a strip starts where the one before it stopped, the first at
  // 0. With ends of 10 and 25, strip 1 is bytes 10 to 24.
  std::vector<size_t> ends;
};

// Codes the whole scan strip by strip, row by row, with one codec. The caller owns sink and ends,
// and clearing them keeps their capacity, so repeated runs write into memory they already have.
void OurEncode(const Settings& s, MemorySink& sink, std::vector<size_t>& ends) {
  auto codec = MakeCodec(s.compression, s.predictor, 3, kRowBytes);
  sink.bytes.clear();
  ends.clear();
  for (int32_t strip = 0; strip < StripCount(); ++strip) {
    codec->BeginStrip(sink);
    for (size_t at = 0; at < StripSize(strip); at += kRowBytes) {
      codec->EncodeRow(Pixels() + StripStart(strip) + at, kRowBytes);
    }
    codec->EndStrip();
    // Taken after EndStrip, so that whatever the codec writes on finishing still belongs to this
    // strip.
    ends.push_back(sink.bytes.size());
  }
}

// The reverse of OurEncode, for strips from either encoder. out must have room for ImageBytes(),
// since each strip is written to its own place in the full image. The first strip that fails ends
// the decoding.
bool OurDecode(const Settings& s, const Strips& strips, uint8_t* out) {
  auto codec = MakeCodec(s.compression, s.predictor, 3, kRowBytes);
  size_t start = 0;
  for (int32_t strip = 0; strip < StripCount(); ++strip) {
    const size_t end = strips.ends[static_cast<size_t>(strip)];
    MemorySource source(strips.bytes.data() + start, end - start);
    if (codec->DecodeStrip(source, out + StripStart(strip), StripSize(strip)) != TIFF_OK) return false;
    start = end;
  }
  return true;
}

// --- libtiff on a file in memory ---------------------------------------------

struct MemoryTiff {
  // The whole file image, with one cursor that the read, write and seek callbacks share. libtiff
  // holds a pointer to this object as its handle, so it must not move or die while the TIFF is
  // open.
  std::vector<uint8_t> bytes;
  size_t position = 0;
};

tsize_t MemRead(thandle_t h, tdata_t data, tsize_t size) {
  auto* m = static_cast<MemoryTiff*>(h);
  // The inner min keeps the unsigned subtraction from wrapping when the cursor is past the end.
  // With 100 bytes, a read of 50 at 80 yields 20, and a read at 120 yields 100 - 100 = 0.
  size_t n = std::min(static_cast<size_t>(size), m->bytes.size() - std::min(m->position, m->bytes.size()));
  std::memcpy(data, m->bytes.data() + m->position, n);
  m->position += n;
  return static_cast<tsize_t>(n);
}
tsize_t MemWrite(thandle_t h, tdata_t data, tsize_t size) {
  auto* m = static_cast<MemoryTiff*>(h);
  size_t end = m->position + static_cast<size_t>(size);
  // The file grows only when a write passes its end. Writes further back replace bytes in place,
  // which libtiff needs when it returns to fill in the header's directory offset.
  if (m->bytes.size() < end) m->bytes.resize(end);
  std::memcpy(m->bytes.data() + m->position, data, static_cast<size_t>(size));
  m->position = end;
  return size;
}
toff_t MemSeek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<MemoryTiff*>(h);
  size_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->position : m->bytes.size();
  // A negative offset arrives as a huge unsigned number, and the addition wraps round to the right
  // place. Seeking past the end changes no bytes; the next MemWrite enlarges the file and the gap
  // becomes zeros.
  m->position = base + static_cast<size_t>(offset);
  return m->position;
}
// Nothing to release: the caller owns the MemoryTiff and goes on using its bytes after TIFFClose.
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemoryTiff*>(h)->bytes.size(); }
// Returning 0 tells libtiff that the file cannot be mapped, so it reads through MemRead and
// MemUnmap has nothing to undo.
int MemMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void MemUnmap(thandle_t, tdata_t, toff_t) {}

// Rewinds the cursor, so one MemoryTiff can be opened again and again. Opening with "w" does not
// drop old bytes; a caller that reuses the object clears them first, as LibtiffEncode does.
TIFF* OpenMemory(MemoryTiff& m, const char* mode) {
  m.position = 0;
  return TIFFClientOpen("memory", mode, &m, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap,
                        MemUnmap);
}

// The fields of our writer's files, with the given coding.
void SetFields(TIFF* tiff, const Settings& s) {
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kScanWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kScanHeight);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // Gives libtiff the same strips as our writer, so both sides code equal pieces and StripStart
  // and StripSize hold for its files too.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, RowsPerStrip());
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, s.compression);
  // Must come after the compression tag: libtiff knows the predictor tag only once a coding that
  // supports it has been chosen.
  if (s.predictor != 1) TIFFSetField(tiff, TIFFTAG_PREDICTOR, s.predictor);
}

void LibtiffEncode(const Settings& s, MemoryTiff& m) {
  m.bytes.clear();
  TIFF* tiff = OpenMemory(m, "w");
  SetFields(tiff, s);
  for (int32_t strip = 0; strip < StripCount(); ++strip) {
    TIFFWriteEncodedStrip(tiff, static_cast<uint32_t>(strip), const_cast<uint8_t*>(Pixels()) + StripStart(strip),
                          static_cast<tmsize_t>(StripSize(strip)));
  }
  // Closing writes the directory with the strip offsets and sizes. Before this the bytes are not a
  // readable TIFF, so it belongs to the timed work.
  TIFFClose(tiff);
}

bool LibtiffDecode(MemoryTiff& m, uint8_t* out) {
  TIFF* tiff = OpenMemory(m, "r");
  bool ok = tiff != nullptr;
  for (int32_t strip = 0; ok && strip < StripCount(); ++strip) {
    // Only a strip of exactly the expected size counts. A short or failed read clears ok, which
    // ends the loop, and a failed open never enters it.
    ok = TIFFReadEncodedStrip(tiff, static_cast<uint32_t>(strip), out + StripStart(strip),
                              static_cast<tmsize_t>(StripSize(strip))) == static_cast<tmsize_t>(StripSize(strip));
  }
  if (tiff) TIFFClose(tiff);
  return ok;
}

// The strips of a libtiff file as they are stored.
Strips RawStripsOf(MemoryTiff& m) {
  Strips strips;
  TIFF* tiff = OpenMemory(m, "r");
  std::vector<uint8_t> raw;
  for (int32_t strip = 0; strip < StripCount(); ++strip) {
    // The size differs from strip to strip because this is the stored, still coded length, not the
    // decoded one.
    raw.resize(TIFFRawStripSize(tiff, static_cast<uint32_t>(strip)));
    TIFFReadRawStrip(tiff, static_cast<uint32_t>(strip), raw.data(), static_cast<tmsize_t>(raw.size()));
    strips.bytes.insert(strips.bytes.end(), raw.begin(), raw.end());
    strips.ends.push_back(strips.bytes.size());
  }
  TIFFClose(tiff);
  return strips;
}

// A libtiff file holding our strips as they are.
MemoryTiff FileOf(const Settings& s, const Strips& strips) {
  MemoryTiff m;
  TIFF* tiff = OpenMemory(m, "w");
  SetFields(tiff, s);
  size_t start = 0;
  for (int32_t strip = 0; strip < StripCount(); ++strip) {
    const size_t end = strips.ends[static_cast<size_t>(strip)];
    // Raw writing stores the bytes without coding them, so the tags from SetFields must describe
    // how they were really coded. That is why s has to be the setting the strips were made with.
    TIFFWriteRawStrip(tiff, static_cast<uint32_t>(strip), const_cast<uint8_t*>(strips.bytes.data()) + start,
                      static_cast<tmsize_t>(end - start));
    start = end;
  }
  TIFFClose(tiff);
  return m;
}

// Both streams of one setting, and libtiff files of each.
struct Streams {
  // Our decoder takes bare strips, while libtiff needs a file around them, so each stream is kept
  // in both forms.
  Strips ours;
  Strips libtiff;
  MemoryTiff oursFile;
  MemoryTiff libtiffFile;
};

// Builds the streams of a setting on first use and keeps them. s must be an element of kSettings
// itself, not a copy, because its distance from the start of the array selects the slot.
Streams& StreamsOf(const Settings& s) {
  static std::vector<std::unique_ptr<Streams>> all(std::size(kSettings));
  auto& slot = all[static_cast<size_t>(&s - kSettings)];
  if (!slot) {
    slot = std::make_unique<Streams>();
    MemorySink sink;
    OurEncode(s, sink, slot->ours.ends);
    slot->ours.bytes = std::move(sink.bytes);
    LibtiffEncode(s, slot->libtiffFile);
    slot->libtiff = RawStripsOf(slot->libtiffFile);
    slot->oursFile = FileOf(s, slot->ours);
  }
  return *slot;
}

// One buffer shared by the decoders and PlainRead. It keeps the pixels of the previous benchmark
// until they are overwritten.
std::vector<uint8_t>& Output() {
  static std::vector<uint8_t> out(ImageBytes());
  return out;
}

void CheckPixels(benchmark::State& state, bool ok) {
  // The ok flag is needed beside the comparison: a decoder that failed before writing anything
  // would leave an earlier benchmark's correct pixels in the buffer and pass.
  if (!ok || std::memcmp(Output().data(), Pixels(), ImageBytes()) != 0) {
    state.SkipWithError("decoded other pixels");
  }
}

void OurEncodeBench(benchmark::State& state, const Settings& s) {
  MemorySink sink;
  // Room for a stream twice the size of the image, so that the buffer need not grow while the
  // clock runs.
  sink.bytes.reserve(2 * ImageBytes());
  std::vector<size_t> ends;
  for (auto _ : state) OurEncode(s, sink, ends);
}

void LibtiffEncodeBench(benchmark::State& state, const Settings& s) {
  MemoryTiff m;
  m.bytes.reserve(2 * ImageBytes());
  for (auto _ : state) LibtiffEncode(s, m);
}

void OurDecodeBench(benchmark::State& state, const Settings& s, bool ownStream) {
  Streams& streams = StreamsOf(s);
  bool ok = true;
  for (auto _ : state) ok = OurDecode(s, ownStream ? streams.ours : streams.libtiff, Output().data());
  CheckPixels(state, ok);
}

void LibtiffDecodeBench(benchmark::State& state, const Settings& s, bool ownStream) {
  Streams& streams = StreamsOf(s);
  bool ok = true;
  // Here the own stream is libtiff's and the other is ours, the reverse of OurDecodeBench. Only
  // the pixels of the last iteration reach the check.
  for (auto _ : state) ok = LibtiffDecode(ownStream ? streams.libtiffFile : streams.oursFile, Output().data());
  CheckPixels(state, ok);
}

// --- files --------------------------------------------------------------------

// Both writers make a new file: replacing one by truncation costs differently
// on some file systems, and that is not what is measured here.
void RemoveUntimed(benchmark::State& state, const std::string& path) {
  state.PauseTiming();
  // On the first iteration there may be no file yet; remove then just returns false.
  std::filesystem::remove(path);
  state.ResumeTiming();
}

void OurLzwFile(benchmark::State& state) {
  const std::string path = PathOf("ours_lzw.tif");
  for (auto _ : state) {
    RemoveUntimed(state, path);
    if (WriteOurs(path, TIFF_COMPRESSION_LZW) != MR_OKAY) state.SkipWithError("write failed");
  }
}

void LibtiffLzwFile(benchmark::State& state) {
  const std::string path = PathOf("libtiff_lzw.tif");
  for (auto _ : state) {
    RemoveUntimed(state, path);
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    SetFields(tiff, kSettings[0]);
    for (int32_t strip = 0; strip < StripCount(); ++strip) {
      TIFFWriteEncodedStrip(tiff, static_cast<uint32_t>(strip), const_cast<uint8_t*>(Pixels()) + StripStart(strip),
                            static_cast<tmsize_t>(StripSize(strip)));
    }
    // Inside the loop, since the directory is written here and our writer's time includes its
    // Close as well.
    TIFFClose(tiff);
  }
}

void OurWrite(benchmark::State& state) {
  const std::string path = PathOf("ours.tif");
  for (auto _ : state) {
    RemoveUntimed(state, path);
    if (SaveBitmapAsTiff(path.c_str(), const_cast<MBitmap*>(&ScanImage())) != MR_OKAY) {
      state.SkipWithError("write failed");
    }
  }
}

void PlainWrite(benchmark::State& state) {
  const std::string path = PathOf("plain.raw");
  for (auto _ : state) {
    RemoveUntimed(state, path);
    platform::RawFile file;
    file.Open(path, platform::RawFile::kReadWrite | platform::RawFile::kCreate | platform::RawFile::kTruncate);
    // A short write counts as a failure too, because its time would be that of fewer bytes.
    if (file.Write(Pixels(), ImageBytes()) != static_cast<int64_t>(ImageBytes())) {
      state.SkipWithError("write failed");
    }
    file.Close();
  }
}

void OurRead(benchmark::State& state) {
  const std::string path = PathOf("read.tif");
  SaveBitmapAsTiff(path.c_str(), const_cast<MBitmap*>(&ScanImage()));
  auto once = [&] {
    MDiskFile file(path.c_str());
    MTiffReader reader(&file);
    MBitmap* image = nullptr;
    if (reader.Open() != MR_OKAY || reader.Read(&image) != MR_OKAY) state.SkipWithError("read failed");
    reader.Close();
    benchmark::DoNotOptimize(image);
    delete image;  // its buffer stays with the heap for the next read
  };
  // One untimed read first, so the timed ones start with a heap that has already served an image
  // of this size.
  once();
  for (auto _ : state) once();
}

// Our reader and libtiff decoding one file our writer made, from disk.
std::string CodedFile(const Settings& s) {
  // Whichever decoder runs first writes the file and the other finds it there, so both read the
  // same bytes. Only the compression of s reaches the writer, not its predictor. An empty path
  // means the write failed.
  const std::string path = PathOf((std::string("coded_") + s.name + ".tif").c_str());
  if (!std::filesystem::exists(path) && WriteOurs(path, s.compression) != MR_OKAY) return {};
  return path;
}

void OurFileDecode(benchmark::State& state, const Settings& s) {
  const std::string path = CodedFile(s);
  // The pixels are compared after the timed reads, once.
  auto read = [&](bool compare) {
    MDiskFile file(path.c_str());
    MTiffReader reader(&file);
    MBitmap* image = nullptr;
    bool ok = !path.empty() && reader.Open() == MR_OKAY && reader.Read(&image) == MR_OKAY;
    reader.Close();
    // CheckPixels looks only at Output(), so the image is copied there. The copy takes
    // ImageBytes() in one piece, which relies on rows without padding.
    if (ok && compare) std::memcpy(Output().data(), image->GetData(), ImageBytes());
    delete image;  // its buffer stays with the heap for the next read
    return ok;
  };
  bool ok = true;
  // read stands before ok so that it runs in every iteration, even after a failure, while one
  // failure still keeps ok false to the end.
  for (auto _ : state) ok = read(false) && ok;
  CheckPixels(state, ok && read(true));
}

void LibtiffFileDecode(benchmark::State& state, const Settings& s) {
  const std::string path = CodedFile(s);
  bool ok = !path.empty();
  for (auto _ : state) {
    // Once ok is false the file is not opened again, so a failure in any iteration lasts until the
    // check.
    TIFF* tiff = ok ? TIFFOpen(path.c_str(), "r") : nullptr;
    ok = tiff != nullptr;
    for (int32_t strip = 0; ok && strip < StripCount(); ++strip) {
      ok = TIFFReadEncodedStrip(tiff, static_cast<uint32_t>(strip), Output().data() + StripStart(strip),
                                static_cast<tmsize_t>(StripSize(strip))) == static_cast<tmsize_t>(StripSize(strip));
    }
    if (tiff) TIFFClose(tiff);
  }
  CheckPixels(state, ok);
}

void PlainRead(benchmark::State& state) {
  const std::string path = PathOf("read.raw");
  {
    // The block ends this object's life before the timed reads open the same path.
    platform::RawFile file;
    file.Open(path, platform::RawFile::kWrite | platform::RawFile::kCreate | platform::RawFile::kTruncate);
    file.Write(Pixels(), ImageBytes());
  }
  for (auto _ : state) {
    platform::RawFile file;
    file.Open(path, platform::RawFile::kRead);
    if (file.Read(Output().data(), ImageBytes()) != static_cast<int64_t>(ImageBytes())) {
      state.SkipWithError("read failed");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Silences libtiff's warnings only; its errors go through a separate handler and are still
  // printed.
  TIFFSetWarningHandler(nullptr);
  std::vector<GoalRow> rows;
  for (const Settings& s : kSettings) {
    const std::string n = s.name;
    // The benchmarks run later, in RunBenchmarks. Capturing s by reference is sound because it
    // refers to an element of kSettings, which lives as long as the program; n does not, and is
    // used only to build the name.
    Register("ours/encode/" + n, [&s](benchmark::State& st) { OurEncodeBench(st, s); });
    Register("libtiff/encode/" + n, [&s](benchmark::State& st) { LibtiffEncodeBench(st, s); });
    for (const char* stream : {"ours", "libtiff"}) {
      const bool ours = std::strcmp(stream, "ours") == 0;
      Register("ours/decode/" + n + "/" + stream,
               [&s, ours](benchmark::State& st) { OurDecodeBench(st, s, ours); });
      // The flag is turned round because it asks whether the stream is the decoder's own: for
      // libtiff, "ours" is the foreign one.
      Register("libtiff/decode/" + n + "/" + stream,
               [&s, ours](benchmark::State& st) { LibtiffDecodeBench(st, s, !ours); });
    }
    const double encodeGoal = s.compression == TIFF_COMPRESSION_LZW ? 0.5 : 0.7;
    // The names in a row must match the registered ones letter for letter, as they are all that
    // ties a row to its times.
    rows.push_back({n + " encode", "ours/encode/" + n, "libtiff/encode/" + n, encodeGoal, "issue goal"});
    rows.push_back({n + " decode, our stream", "ours/decode/" + n + "/ours", "libtiff/decode/" + n + "/ours",
                    1.0, "keep"});
    rows.push_back({n + " decode, libtiff's stream", "ours/decode/" + n + "/libtiff",
                    "libtiff/decode/" + n + "/libtiff", 1.0, "keep"});
  }
  // Plain LZW and PackBits only: CodedFile passes no predictor on, so the predictor setting would
  // add no different file.
  for (const Settings* coded : {&kSettings[0], &kSettings[2]}) {
    const Settings& s = *coded;
    const std::string n = s.name;
    Register("ours/file/decode/" + n, [&s](benchmark::State& st) { OurFileDecode(st, s); });
    Register("libtiff/file/decode/" + n, [&s](benchmark::State& st) { LibtiffFileDecode(st, s); });
    const double goal = s.compression == TIFF_COMPRESSION_LZW ? 0.4 : 0.6;
    rows.push_back({n + " decode from a file", "ours/file/decode/" + n, "libtiff/file/decode/" + n, goal,
                    "issue goal, with the reader"});
  }
  Register("ours/file/lzw", OurLzwFile);
  Register("libtiff/file/lzw", LibtiffLzwFile);
  Register("ours/file/write", OurWrite);
  Register("plain/file/write", PlainWrite);
  Register("ours/file/read", OurRead);
  Register("plain/file/read", PlainRead);
  rows.push_back({"lzw file write", "ours/file/lzw", "libtiff/file/lzw", 0.5, "issue goal, with the writer"});
  rows.push_back({"uncompressed write, plain write peer", "ours/file/write", "plain/file/write", 1.2, "keep"});
  rows.push_back({"uncompressed read, plain read peer", "ours/file/read", "plain/file/read", 1.2, "keep"});

  // Fixes the strip layout and builds all streams before the runs, so that no timed loop pays for
  // the probe file or the first encoding.
  RowsPerStrip();
  for (const Settings& s : kSettings) StreamsOf(s);
  BestTimes times;
  RunBenchmarks(argc, argv, times);

  std::printf("\nstrips of %d rows (our writer's layout), %d strips; stream bytes of the %zu image bytes:\n",
              RowsPerStrip(), StripCount(), ImageBytes());
  for (const Settings& s : kSettings) {
    Streams& streams = StreamsOf(s);
    // These sizes count the coded strips alone, without the header and directory of a TIFF file.
    std::printf("  %-14s ours %11zu   libtiff %11zu\n", s.name, streams.ours.bytes.size(),
                streams.libtiff.bytes.size());
  }
  PrintGoalTable("TIFF coders and files", times, rows);
  // Comes last, since the benchmarks keep their files here and Folder() would not make the folder
  // a second time.
  std::filesystem::remove_all(Folder());
  return 0;
}
