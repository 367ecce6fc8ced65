#include "compute/polar/table_memory.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

#if defined(__linux__)
constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;
// Below this a table is not worth a mapping of its own.
constexpr std::size_t kLeastMappedBytes = std::size_t{1} << 20;

// Releases a mapping made by MapLargePages.
struct Unmap {
    std::size_t bytes;
    void operator()(float* tables) const { munmap(tables, bytes); }
};

// `bytes` rounded up to whole large pages, mapped at a large-page boundary
// and marked for large pages; null when the system gives no mapping.
std::shared_ptr<float[]> MapLargePages(std::size_t bytes) {
    if (bytes > SIZE_MAX / 2) return nullptr;
    const std::size_t rounded = (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
    // Map one large page more than needed, then give back what lies before
    // the first boundary and after the rounded size.
    const std::size_t mapped = rounded + kLargePageBytes;
    void* at = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(at);
    const std::uintptr_t aligned = (start + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
    const std::size_t before = aligned - start;
    if (before > 0) munmap(at, before);
    const std::size_t after = mapped - before - rounded;
    if (after > 0) munmap(reinterpret_cast<void*>(aligned + rounded), after);
    auto* tables = reinterpret_cast<float*>(aligned);
    // Only advice: without large pages the mapping works with ordinary ones.
    madvise(tables, rounded, MADV_HUGEPAGE);
    try {
        return std::shared_ptr<float[]>(tables, Unmap{rounded});
    } catch (const std::bad_alloc&) {
        return nullptr;  // the mapping went with the failed owner
    }
}
#endif

}  // namespace

std::shared_ptr<float[]> allocate_polar_table_memory(std::size_t count) {
    if (count > SIZE_MAX / sizeof(float)) return nullptr;
#if defined(__linux__)
    const std::size_t bytes = count * sizeof(float);
    if (bytes >= kLeastMappedBytes) {
        std::shared_ptr<float[]> tables = MapLargePages(bytes);
        if (tables) return tables;
    }
#endif
    try {
        return std::shared_ptr<float[]>(new (std::nothrow) float[count]);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
