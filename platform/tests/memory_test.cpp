#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

TEST(LargeBlock, IsAlignedAndResizesIntoABlockOfTheCHeap) {
  for (size_t size : {size_t{1}, platform::kLargePageBytes, 3 * platform::kLargePageBytes + 5}) {
    SCOPED_TRACE(size);
    auto* block = static_cast<uint8_t*>(platform::AllocateLargeBlock(size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % platform::kLargePageBytes, 0u);
    EXPECT_GE(platform::HeapBlockSize(block), size);
    std::memset(block, 0x5A, size);
    // Grown, it keeps its bytes and becomes a block that std::free takes.
    block = static_cast<uint8_t*>(platform::ResizeLargeBlock(block, size + 100));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0x5A);
    EXPECT_EQ(block[size - 1], 0x5A);
    EXPECT_GE(platform::HeapBlockSize(block), size + 100);
    std::free(block);
  }
  // Shrunk, it keeps the bytes that fit.
  auto* block = static_cast<uint8_t*>(platform::AllocateLargeBlock(2 * platform::kLargePageBytes));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0x3C, 2 * platform::kLargePageBytes);
  block = static_cast<uint8_t*>(platform::ResizeLargeBlock(block, 10));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[9], 0x3C);
  std::free(block);
  platform::FreeLargeBlock(platform::AllocateLargeBlock(5 * platform::kLargePageBytes));
}

// A buffer handed in from outside is an ordinary block; it may even happen
// to be aligned like a large one.
TEST(LargeBlock, FunctionsTakeBlocksOfTheCHeapToo) {
  auto* heap = static_cast<uint8_t*>(std::malloc(1000));
  ASSERT_NE(heap, nullptr);
  EXPECT_GE(platform::HeapBlockSize(heap), 1000u);
  std::memset(heap, 0x11, 1000);
  heap = static_cast<uint8_t*>(platform::ResizeLargeBlock(heap, 3 * platform::kLargePageBytes));
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(heap[999], 0x11);
  platform::FreeLargeBlock(heap);
  platform::FreeLargeBlock(nullptr);
}

TEST(LargeBlock, RefusesSizesBeyondTheAddressSpace) {
  EXPECT_EQ(platform::AllocateLargeBlock(SIZE_MAX), nullptr);
  EXPECT_EQ(platform::AllocateLargeBlock(SIZE_MAX - platform::kLargePageBytes / 2), nullptr);
  EXPECT_EQ(platform::AllocateLargeBlock(SIZE_MAX / 2), nullptr);
}

}  // namespace
