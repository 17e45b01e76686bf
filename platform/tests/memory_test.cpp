#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

TEST(LargeBlock, IsAlignedAndAnOrdinaryHeapBlock) {
  for (size_t size : {size_t{1}, platform::kLargePageBytes, 3 * platform::kLargePageBytes + 5}) {
    SCOPED_TRACE(size);
    auto* block = static_cast<uint8_t*>(platform::AllocateLargeBlock(size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % platform::kLargePageBytes, 0u);
    EXPECT_GE(platform::HeapBlockSize(block), size);
    std::memset(block, 0x5A, size);
    // realloc and free of the C heap take it, keeping its bytes.
    block = static_cast<uint8_t*>(std::realloc(block, size + 100));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0x5A);
    EXPECT_EQ(block[size - 1], 0x5A);
    std::free(block);
  }
}

TEST(LargeBlock, RefusesSizesBeyondTheAddressSpace) {
  EXPECT_EQ(platform::AllocateLargeBlock(SIZE_MAX), nullptr);
  EXPECT_EQ(platform::AllocateLargeBlock(SIZE_MAX - platform::kLargePageBytes / 2), nullptr);
}

}  // namespace
