#include "imaging/detail/buffer_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/bitmap.h"
#include "platform/memory.h"

namespace {

using imaging_detail::AllocateBuffer;
using imaging_detail::CachedBufferBytes;
using imaging_detail::ReleaseBuffer;
using imaging_detail::ResizeBuffer;

constexpr size_t kMiB = size_t{1} << 20;

// Every test starts and ends with an empty cache.
class BufferHeapTest : public ::testing::Test {
 protected:
  void SetUp() override { imaging_detail::ReleaseCachedBuffers(); }
  void TearDown() override {
    imaging_detail::SetBufferLimit(SIZE_MAX);
    imaging_detail::ReleaseCachedBuffers();
  }
};

bool OnLargePage(const uint8_t* buffer) {
  return reinterpret_cast<uintptr_t>(buffer) % platform::kLargePageBytes == 0;
}

TEST_F(BufferHeapTest, ReleasedBigBufferServesTheNextRequestOfAboutItsSize) {
  uint8_t* first = AllocateBuffer(8 * kMiB);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(OnLargePage(first));
  ReleaseBuffer(first);
  EXPECT_GE(CachedBufferBytes(), 8 * kMiB);
  uint8_t* second = AllocateBuffer(8 * kMiB - 1000);
  EXPECT_EQ(second, first);
  EXPECT_EQ(CachedBufferBytes(), 0u);
  ReleaseBuffer(second);

  // The best fit among several wins; a much smaller request leaves them cached.
  imaging_detail::ReleaseCachedBuffers();
  uint8_t* large = AllocateBuffer(64 * kMiB);
  uint8_t* medium = AllocateBuffer(10 * kMiB);
  ReleaseBuffer(large);
  ReleaseBuffer(medium);
  uint8_t* taken = AllocateBuffer(9 * kMiB);
  EXPECT_EQ(taken, medium);
  uint8_t* other = AllocateBuffer(5 * kMiB);
  EXPECT_NE(other, large);
  EXPECT_GE(CachedBufferBytes(), 64 * kMiB);
  for (uint8_t* buffer : {taken, other}) ReleaseBuffer(buffer);
}

TEST_F(BufferHeapTest, SmallBuffersAreNotCached) {
  ReleaseBuffer(AllocateBuffer(imaging_detail::kBigBufferBytes - 1));
  ReleaseBuffer(AllocateBuffer(0));
  EXPECT_EQ(CachedBufferBytes(), 0u);
}

TEST_F(BufferHeapTest, CacheKeepsAtMostItsBytesAndItsEntries) {
  // Three buffers of 100 MiB: the cap in bytes holds two, the last ones released.
  std::vector<uint8_t*> big;
  for (int i = 0; i < 3; ++i) big.push_back(AllocateBuffer(100 * kMiB));
  for (uint8_t* buffer : big) ReleaseBuffer(buffer);
  EXPECT_LE(CachedBufferBytes(), imaging_detail::kBufferCacheBytes);
  EXPECT_GE(CachedBufferBytes(), 200 * kMiB);
  uint8_t* again = AllocateBuffer(100 * kMiB);
  EXPECT_TRUE(again == big[1] || again == big[2]);
  EXPECT_NE(again, big[0]);
  ReleaseBuffer(again);
  imaging_detail::ReleaseCachedBuffers();
  EXPECT_EQ(CachedBufferBytes(), 0u);

  // Six buffers of 8 MiB: only the last four released are kept.
  std::vector<uint8_t*> buffers;
  std::vector<size_t> sizes;
  for (int i = 0; i < 6; ++i) {
    buffers.push_back(AllocateBuffer(8 * kMiB));
    sizes.push_back(platform::HeapBlockSize(buffers.back()));
  }
  for (uint8_t* buffer : buffers) ReleaseBuffer(buffer);
  ASSERT_EQ(imaging_detail::kBufferCacheEntries, 4u);
  EXPECT_EQ(CachedBufferBytes(), sizes[2] + sizes[3] + sizes[4] + sizes[5]);
}

TEST_F(BufferHeapTest, BufferPassedByBigRequestsGoesBack) {
  ReleaseBuffer(AllocateBuffer(8 * kMiB));
  ASSERT_GT(CachedBufferBytes(), 0u);
  std::vector<uint8_t*> held;
  for (unsigned i = 0; i < imaging_detail::kBufferCacheAge; ++i) {
    held.push_back(AllocateBuffer(32 * kMiB));
  }
  EXPECT_GT(CachedBufferBytes(), 0u) << "still young enough";
  held.push_back(AllocateBuffer(32 * kMiB));
  EXPECT_EQ(CachedBufferBytes(), 0u);
  for (uint8_t* buffer : held) ReleaseBuffer(buffer);
}

TEST_F(BufferHeapTest, RefusesBeyondTheLimitEvenWithACachedBuffer) {
  ReleaseBuffer(AllocateBuffer(8 * kMiB));
  imaging_detail::SetBufferLimit(kMiB);
  EXPECT_EQ(AllocateBuffer(8 * kMiB), nullptr);
  EXPECT_GT(CachedBufferBytes(), 0u);
}

TEST_F(BufferHeapTest, BigBufferResizesInPlaceWhileItFitsAndKeepsItsBytes) {
  // 7 MiB takes four large pages: room for the padding of the lines.
  uint8_t* buffer = AllocateBuffer(7 * kMiB);
  std::memset(buffer, 0x3C, 7 * kMiB);
  uint8_t* grown = ResizeBuffer(buffer, 7 * kMiB + 25000);
  EXPECT_EQ(grown, buffer);
  uint8_t* moved = ResizeBuffer(grown, 40 * kMiB);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved[0], 0x3C);
  EXPECT_EQ(moved[7 * kMiB - 1], 0x3C);
  ReleaseBuffer(moved);
  uint8_t* fresh = ResizeBuffer(nullptr, 8 * kMiB);
  EXPECT_TRUE(OnLargePage(fresh));
  ReleaseBuffer(fresh);
}

// Images hand their buffers over as blocks of the C heap, big ones included.
TEST_F(BufferHeapTest, ImageBuffersStayBlocksOfTheCHeap) {
  MBitmap image;
  image.SetPixelType(BITMAPTYPE_RGB);
  image.SetDepthCode(BITDEPTH_8);
  image.SetWidth(2000);
  image.SetHeight(1000);
  ASSERT_EQ(image.AllocateData(), MR_OKAY);
  const size_t size = image.GetDataSize();
  std::memset(image.GetData(), 0x47, size);
  uint8_t* data = nullptr;
  ASSERT_EQ(image.DetachData(&data, nullptr), MR_OKAY);
  ASSERT_NE(data, nullptr);
  // Linux hands the block over without a copy; the sanitizer's realloc
  // always moves it.
#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
  EXPECT_TRUE(OnLargePage(data)) << "handed over as it is";
#endif
  data = static_cast<uint8_t*>(std::realloc(data, 7 * kMiB));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[0], 0x47);
  EXPECT_EQ(data[size - 1], 0x47);
  std::free(data);

  auto* foreign = static_cast<uint8_t*>(std::malloc(6 * kMiB));
  image.AttachData(foreign, static_cast<uint32_t>(6 * kMiB));
  image.FreeData();  // a plain block: freed, or kept as any other
  ASSERT_EQ(image.AllocateData(), MR_OKAY);
  uint8_t* first = image.GetData();
  image.FreeData();
  ASSERT_EQ(image.AllocateData(), MR_OKAY);
  EXPECT_EQ(image.GetData(), first) << "the same size again reuses the buffer";
}

TEST_F(BufferHeapTest, DetachingWithoutTakingLeavesTheBufferToTheCaller) {
  MBitmap image;
  image.SetPixelType(BITMAPTYPE_GRAY);
  image.SetDepthCode(BITDEPTH_8);
  image.SetWidth(4000);
  image.SetHeight(2000);
  ASSERT_EQ(image.AllocateData(), MR_OKAY);
  uint8_t* held = image.GetData();
  const size_t cached = CachedBufferBytes();
  uint32_t size = 0;
  EXPECT_EQ(image.DetachData(nullptr, &size), MR_OKAY);
  EXPECT_EQ(size, 8000000u);
  EXPECT_FALSE(image.IsAllocated());
  EXPECT_EQ(image.GetData(), nullptr);
  EXPECT_EQ(CachedBufferBytes(), cached) << "not released: the caller holds it";
  held[size - 1] = 1;  // still the caller's to use
  ReleaseBuffer(held);
}

// Made before the heap is first used, so destroyed after whatever static
// object that use makes: its buffer, released then, must still find the cache.
MBitmap g_imageOfTheProgramsEnd;

TEST_F(BufferHeapTest, ImageReleasedAtTheProgramsEndFindsTheCache) {
  MBitmap& image = g_imageOfTheProgramsEnd;
  image.SetPixelType(BITMAPTYPE_GRAY);
  image.SetDepthCode(BITDEPTH_8);
  image.SetWidth(4000);
  image.SetHeight(2000);
  ASSERT_EQ(image.AllocateData(), MR_OKAY);
}

}  // namespace
