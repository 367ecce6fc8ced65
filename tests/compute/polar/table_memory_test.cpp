#include "compute/polar/table_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

}  // namespace

TEST(PolarTableMemory, EveryFloatAskedForCanBeWrittenAndReadBack) {
    // Below the size that gets memory of its own, the default database's
    // size, and one float either side of a large-page multiple.
    const std::size_t counts[] = {
        1, 1000, 514800, kLargePage / 4 - 1, kLargePage / 4 + 1, 2 * kLargePage / 4 + 1};
    for (std::size_t count : counts) {
        std::shared_ptr<float[]> tables = allocate_polar_table_memory(count);
        ASSERT_TRUE(tables) << count;
        for (std::size_t i = 0; i < count; ++i) tables[i] = static_cast<float>(i % 1024);
        for (std::size_t i = 0; i < count; i += 4093)
            ASSERT_EQ(tables[i], static_cast<float>(i % 1024)) << count << " at " << i;
        ASSERT_EQ(tables[count - 1], static_cast<float>((count - 1) % 1024)) << count;
#if defined(__linux__)
        // Tables of a megabyte and more start on a large-page boundary, so
        // that the system can back them with large pages.
        if (count * sizeof(float) >= (std::size_t{1} << 20)) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(tables.get()) % kLargePage, 0u) << count;
        }
#endif
    }
}

TEST(PolarTableMemory, ASizeBeyondTheAddressSpaceIsNullNotAShortArray) {
    // count * 4 would wrap around to a few bytes.
    for (std::size_t count : {SIZE_MAX, SIZE_MAX / sizeof(float) + 1, SIZE_MAX / 2 + 2})
        EXPECT_FALSE(allocate_polar_table_memory(count)) << count;
}
