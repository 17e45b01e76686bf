#include "imaging/tiff/detail/lzw.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kClear = 256;
constexpr uint32_t kEnd = 257;
constexpr uint32_t kFirstFree = 258;
constexpr uint32_t kTableSize = 4096;
// The encoder restarts its table when the next code would pass this one.
constexpr uint32_t kLastCode = 4093;
constexpr int kMinWidth = 9;
constexpr int kMaxWidth = 12;

// Codes most significant bit first into the output block.
class BitWriter {
 public:
  // The bits not written yet. A coding loop keeps them in a local, where
  // they stay in registers, and hands them to every call.
  struct Pending {
    uint64_t bits = 0;
    int count = 0;
  };

  void Start(ByteSink& sink) { m_out.Start(sink); }

  int Put(Pending& pending, uint32_t code, int width) {
    int status = TIFF_OK;
    uint8_t* out = m_out.Reserve(4, status);
    m_out.Commit(static_cast<size_t>(Add(pending, out, code, width) - out));
    return status;
  }

  // Room for `size` bytes of codes put with Add, then handed back with Commit.
  uint8_t* Reserve(size_t size, int& status) { return m_out.Reserve(size, status); }
  void Commit(const uint8_t* start, const uint8_t* end) {
    m_out.Commit(static_cast<size_t>(end - start));
  }

  // Adds a code; whole 32-bit words go to `out`. Returns the end of them.
  static uint8_t* Add(Pending& pending, uint8_t* out, uint32_t code, int width) {
    pending.bits = (pending.bits << width) | code;
    pending.count += width;
    if (pending.count < 32) return out;
    pending.count -= 32;
    const uint32_t word = static_cast<uint32_t>(pending.bits >> pending.count);
    out[0] = static_cast<uint8_t>(word >> 24);
    out[1] = static_cast<uint8_t>(word >> 16);
    out[2] = static_cast<uint8_t>(word >> 8);
    out[3] = static_cast<uint8_t>(word);
    return out + 4;
  }

  // Pads the last byte with zero bits and hands everything to the sink.
  int Finish(Pending& pending) {
    int status = TIFF_OK;
    while (pending.count > 0) {
      uint8_t* out = m_out.Reserve(1, status);
      int shift = pending.count - 8;
      *out = static_cast<uint8_t>(shift >= 0 ? pending.bits >> shift : pending.bits << -shift);
      m_out.Commit(1);
      pending.count = shift > 0 ? shift : 0;
    }
    int flushed = m_out.Flush();
    return status != TIFF_OK ? status : flushed;
  }

 private:
  OutputBlock m_out;
};

// Codes most significant bit first out of the source's chunks.
class BitReader {
 public:
  explicit BitReader(ByteSource& source) : m_in(source) {}

  // False when the data end before a whole code.
  bool Get(int width, uint32_t& code) {
    if (m_count < width) {
      Fill();
      if (m_count < width) return false;
    }
    code = static_cast<uint32_t>(m_bits >> (64 - width));
    m_bits <<= width;
    m_count -= width;
    return true;
  }

 private:
  // Tops the bits up to at least 57, eight bytes at a time where the chunk allows.
  void Fill() {
    if (m_in.end - m_in.p >= 8) {
      int bytes = (64 - m_count) >> 3;
      if (bytes == 0) return;
      uint64_t word;
      std::memcpy(&word, m_in.p, 8);
      if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
      m_bits |= (word >> (64 - 8 * bytes)) << (64 - m_count - 8 * bytes);
      m_in.p += bytes;
      m_count += 8 * bytes;
      return;
    }
    while (m_count <= 56) {
      if (m_in.p == m_in.end && !m_in.Refill()) return;
      m_bits |= uint64_t{*m_in.p++} << (56 - m_count);
      m_count += 8;
    }
  }

  InputCursor m_in;
  uint64_t m_bits = 0;
  int m_count = 0;
};

class LzwCodec : public Codec {
 public:
  int BeginStrip(ByteSink& sink) override {
    if (!m_children) {
      m_children.reset(static_cast<uint16_t*>(std::calloc(kPairs + 256 * 256, sizeof(uint16_t))));
      if (!m_children) return TIFF_ERR_WRITE;
    }
    ClearTable();
    m_writer.Start(sink);
    m_coder = {};
    m_prefix = kNoPrefix;
    return m_writer.Put(m_coder.pending, kClear, kMinWidth);
  }

  // Strings are matched first and their codes written afterwards, a piece of
  // the line at a time: the matching loop then does nothing but follow the
  // table, and the bit packing runs in a loop of its own.
  int EncodeRow(const uint8_t* row, size_t size) override {
    size_t i = 0;
    if (m_prefix == kNoPrefix && size > 0) m_prefix = row[i++];
    int status = TIFF_OK;
    while (i < size) {
      const size_t piece = size - i < kPiece ? size - i : kPiece;
      const size_t codes = Match(row + i, piece);
      status |= WriteCodes(codes);
      i += piece;
    }
    return status == TIFF_OK ? TIFF_OK : TIFF_ERR_WRITE;
  }

  int EndStrip() override {
    int status = TIFF_OK;
    if (m_prefix != kNoPrefix) {
      status |= m_writer.Put(m_coder.pending, m_prefix, m_coder.width);
      // The decoder adds an entry for this code before it reads the end code.
      status |= CountCode(m_coder);
    }
    status |= m_writer.Put(m_coder.pending, kEnd, m_coder.width);
    status |= m_writer.Finish(m_coder.pending);
    return status == TIFF_OK ? TIFF_OK : TIFF_ERR_WRITE;
  }

  int DecodeStrip(ByteSource& source, uint8_t* out, size_t size) override;

 private:
  static constexpr uint32_t kNoPrefix = ~0u;
  // Entries a table holds before it restarts.
  static constexpr uint32_t kEntries = kLastCode + 1 - kFirstFree;
  // Bytes matched before their codes are written.
  static constexpr size_t kPiece = 4096;
  // Where the pair table follows the string table in m_children.
  static constexpr uint32_t kPairs = kTableSize * 256;
  // Bytes MatchInside reads beyond the last one it looks up.
  static constexpr size_t kAhead = 2;

  // The state of the code writing: a loop works on a copy in a local, which
  // stays in registers.
  struct Coder {
    uint32_t next = kFirstFree;  // the next code to assign
    int width = kMinWidth;       // bits of the codes now
    BitWriter::Pending pending;
  };

  // Where the matching stands: the string matched so far, the table's next
  // code and the end of the codes matched.
  struct Progress {
    uint32_t prefix;
    uint32_t next;
    uint16_t* codes;
  };

  // Follows the string table through `size` bytes, adding the new strings,
  // and leaves the codes to write in m_codes; returns their count. The
  // table restarts where the writer will put a ClearCode. The first and
  // last bytes, whose neighbours lie in other pieces or lines, are looked
  // up one by one; MatchInside takes those between.
  size_t Match(const uint8_t* bytes, size_t size) {
    Progress at{m_prefix, m_next, m_codes.data()};
    Step(at, bytes[0]);
    size_t i = 1;
    if (size > kAhead + 1) {
      MatchInside(at, bytes, size - kAhead);
      i = size - kAhead;
    }
    for (; i < size; ++i) Step(at, bytes[i]);
    m_prefix = at.prefix;
    m_next = at.next;
    return static_cast<size_t>(at.codes - m_codes.data());
  }

  // Looks up one byte after the string matched so far.
  void Step(Progress& at, uint32_t c) {
    RestartIfFull(at.next);
    const uint32_t slot = at.prefix < 256 ? kPairs + PairOf(at.prefix, c) : RowOf(c) ^ at.prefix;
    if (const uint32_t child = m_children[slot]) {
      at.prefix = child;
      return;
    }
    *at.codes++ = static_cast<uint16_t>(at.prefix);
    Add(slot, at.next);
    at.prefix = c;
  }

  // Looks up bytes 1 to size - 1 after the string matched so far, reading
  // up to kAhead bytes beyond them. A string is looked up from its first two
  // bytes at once, in the pair table. Every lookup inside a string also
  // loads, before its branch, what the next string needs should this one end
  // there (the child of its first pair, the row of its third byte): the end
  // of a string is a branch the processor mostly mispredicts, and it then
  // resumes with those at hand instead of waiting for them.
  void MatchInside(Progress& progress, const uint8_t* bytes, size_t size) {
    uint16_t* const children = m_children.get();
    uint16_t* const pairs = children + kPairs;
    Progress at = progress;  // in registers through the loops
    // At the start of a string, p is its first byte (and prefix its code);
    // inside one, p is the byte to look up after prefix.
    bool atStart = at.prefix < 256;
    const uint8_t* p = bytes + (atStart ? 0 : 1);
    const uint8_t* const last = bytes + size;
    for (;;) {
      const uint8_t* const lookup = p + (atStart ? 1 : 0);
      if (lookup >= last) break;
      RestartIfFull(at.next);
      // Each lookup adds an entry at most, so the table cannot fill up
      // before `stop` and the loops need not look for a restart.
      const size_t room = kLastCode + 1 - at.next;
      const uint8_t* const stop = last - lookup < static_cast<ptrdiff_t>(room) ? last : lookup + room;
      uint32_t root = 0;      // the child of the pair at p
      uint32_t thirdRow = 0;  // the row of p[2]
      uint32_t row = 0;       // the row of *p
      // Follows the string to its end (true) or to stop (false).
      auto follow = [&] {
        for (; p < stop; ++p) {
          const uint32_t slot = row ^ at.prefix;
          const uint32_t child = children[slot];
          root = pairs[PairAt(p)];
          thirdRow = RowOf(p[2]);
          LoadedHere(root, thirdRow);
          row = RowOf(p[1]);
          if (child == 0) {
            *at.codes++ = static_cast<uint16_t>(at.prefix);
            Add(slot, at.next);
            return true;
          }
          at.prefix = child;
        }
        return false;
      };
      if (atStart) {
        root = pairs[PairAt(p)];
        thirdRow = RowOf(p[2]);
      } else {
        row = RowOf(*p);
        atStart = follow();
      }
      while (atStart && p + 1 < stop) {
        if (root == 0) {
          // A string of one byte.
          *at.codes++ = *p;
          Add(kPairs + PairAt(p), at.next);
          ++p;
          root = pairs[PairAt(p)];
          thirdRow = RowOf(p[2]);
          continue;
        }
        at.prefix = root;
        p += 2;
        row = thirdRow;
        atStart = follow();
      }
    }
    if (atStart) at.prefix = *p;
    progress = at;
  }

  // Keeps the compiler from moving the loads of these values into the path
  // that uses them, after the branch they are meant to precede.
  static void LoadedHere(uint32_t& a, uint32_t& b) { asm volatile("" : "+r"(a), "+r"(b)); }

  // Enters the string just ended plus one byte at `slot`.
  void Add(uint32_t slot, uint32_t& next) {
    m_children[slot] = static_cast<uint16_t>(next);
    m_used[next - kFirstFree] = slot;
    ++next;
  }

  void RestartIfFull(uint32_t& next) {
    if (next <= kLastCode) return;
    m_next = next;
    ClearTable();
    next = kFirstFree;
  }

  // The row of byte c in the string table. Rows of neighbouring byte values
  // are turned against each other by a few cache lines, so that the same
  // prefixes under the few byte values of a line fall in different cache
  // sets.
  static uint32_t RowOf(uint32_t c) { return c << 12 ^ (c << 7 & 0xF80); }

  // The pair table's index of two bytes. Any order of the bytes in the
  // index serves, as long as it is always the same one.
  static uint32_t PairAt(const uint8_t* p) {
    uint16_t pair;
    std::memcpy(&pair, p, 2);
    return pair;
  }
  static uint32_t PairOf(uint32_t first, uint32_t second) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(first), static_cast<uint8_t>(second)};
    return PairAt(bytes);
  }

  // Writes the codes Match left, widening them and putting the ClearCodes
  // as CountCode does, into room reserved for all of them at once.
  int WriteCodes(size_t count) {
    int status = TIFF_OK;
    // At most 12 bits a code, a ClearCode per restart and the bits pending.
    uint8_t* const start = m_writer.Reserve((count + count / kEntries + 2) * 2 + 8, status);
    uint8_t* out = start;
    Coder coder = m_coder;
    uint32_t limit = WidthLimit(coder.width);
    for (size_t i = 0; i < count; ++i) {
      out = BitWriter::Add(coder.pending, out, m_codes[i], coder.width);
      if (++coder.next <= limit) continue;
      if (coder.next > kLastCode) {
        out = BitWriter::Add(coder.pending, out, kClear, coder.width);
        coder.next = kFirstFree;
        coder.width = kMinWidth;
      } else {
        ++coder.width;
      }
      limit = WidthLimit(coder.width);
    }
    m_writer.Commit(start, out);
    m_coder = coder;
    return status;
  }

  // The last code before the one that widens the codes or restarts the table.
  static uint32_t WidthLimit(int width) {
    return width < kMaxWidth ? (1u << width) - 1 : kLastCode;
  }

  // Only the slots set are cleared, so a restart costs what was used.
  void ClearTable() {
    uint16_t* children = m_children.get();
    for (uint32_t i = 0; i < m_next - kFirstFree; ++i) children[m_used[i]] = 0;
    m_next = kFirstFree;
  }

  // Counts a new table entry: widens the codes or restarts the table with a
  // ClearCode (the matching has restarted its table at the same entry).
  int CountCode(Coder& coder) {
    ++coder.next;
    if (coder.next > kLastCode) {
      int status = m_writer.Put(coder.pending, kClear, coder.width);
      coder.next = kFirstFree;
      coder.width = kMinWidth;
      return status;
    }
    if (coder.next > (1u << coder.width) - 1 && coder.width < kMaxWidth) ++coder.width;
    return TIFF_OK;
  }

  BitWriter m_writer;
  // The string table: the code of string `prefix` + byte `c` at
  // RowOf(c) ^ prefix, 0 where there is none (no string has code 0). By byte
  // first: a scan's lines use few byte values, and the rows of those stay in
  // the cache. Strings of one byte have their children in the pair table
  // behind it instead, at PairOf(prefix, c). Made by the first strip
  // encoded; calloc zeroes a block this big with fresh pages of the system,
  // so only the pages used are ever touched.
  std::unique_ptr<uint16_t[], decltype(&std::free)> m_children{nullptr, &std::free};
  std::array<uint32_t, kEntries> m_used;  // the slot of each entry since the restart, by code
  uint32_t m_next = kFirstFree;           // the next code the table assigns
  uint32_t m_prefix = kNoPrefix;
  std::array<uint16_t, kPiece> m_codes;  // codes matched, not written yet
  Coder m_coder;

  // Decoder: where each code's string lies, in the output or the byte table.
  struct Entry {
    const uint8_t* start;
    uint32_t length;
  };
  std::vector<Entry> m_entries;
};

// Every string of the table also lies in the output already written: a new
// entry is the previous string followed by the first byte of the current one,
// and those are adjacent in the output. So strings are copied from earlier
// output instead of being walked through prefix chains. Single bytes point
// into a table of all byte values, so every code takes the same path.
int LzwCodec::DecodeStrip(ByteSource& source, uint8_t* out, size_t size) {
  static const auto kBytes = [] {
    std::array<uint8_t, 256 + 16> bytes{};
    for (size_t i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(i);
    return bytes;
  }();
  m_entries.resize(kTableSize);
  for (uint32_t c = 0; c < 256; ++c) m_entries[c] = {kBytes.data() + c, 1};
  BitReader reader(source);
  size_t pos = 0;
  uint32_t next = kFirstFree;
  int width = kMinWidth;
  const uint8_t* previous = nullptr;  // null right after a ClearCode
  size_t previousLength = 0;
  Entry* entries = m_entries.data();
  while (pos < size) {
    uint32_t code;
    if (!reader.Get(width, code)) return TIFF_ERR_READ;
    size_t room = size - pos;
    size_t length;
    if (code < next && code != kClear && code != kEnd) {
      if (previous == nullptr && code > 255) return TIFF_ERR_READ;
      const Entry& entry = entries[code];
      length = entry.length;
      if (length <= 16 && room >= 16) {
        uint8_t chunk[16];
        std::memcpy(chunk, entry.start, 16);
        std::memcpy(out + pos, chunk, 16);
      } else {
        std::memcpy(out + pos, entry.start, length < room ? length : room);
      }
    } else if (code == kClear) {
      next = kFirstFree;
      width = kMinWidth;
      previous = nullptr;
      continue;
    } else if (code == next && previous != nullptr) {
      // The string being defined: the previous one plus its own first byte.
      length = previousLength + 1;
      size_t copy = length < room ? length : room;
      for (size_t i = 0; i < copy; ++i) out[pos + i] = previous[i];
    } else {
      return TIFF_ERR_READ;  // EndOfInformation before the strip is full, or a bad code
    }
    if (previous != nullptr && next < kTableSize) {
      entries[next] = {previous, static_cast<uint32_t>(previousLength + 1)};
      ++next;
      if (next + 1 >= (1u << width) && width < kMaxWidth) ++width;
    }
    previous = out + pos;
    previousLength = length;
    pos += length < room ? length : room;
  }
  return TIFF_OK;
}

}  // namespace

std::unique_ptr<Codec> MakeLzwCodec() { return std::make_unique<LzwCodec>(); }
