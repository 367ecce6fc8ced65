#include "compute/polar/polar_disk_cache.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "compute/base/engine_state.h"
#include "compute/polar/table_memory.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#define XXH_INLINE_ALL
#include <xxhash.h>
#endif

#if defined(_WIN32)

void map_polar_disk_copies(bool) {}
std::string polar_cache_directory() { return std::string(); }
std::string polar_cache_file(const std::string&, PolarLayout) { return std::string(); }
bool load_cached_polar_tables(const std::string&, const PolarFileStamp&, PolarLayout,
                              const uint32_t*) {
    return false;
}
void store_cached_polar_tables(const std::string&, const PolarFileStamp&, PolarLayout, int32_t) {}

#else

namespace {

// What a cached copy begins with. The version changes whenever the tables a
// load produces, or this layout, change, so that copies of another version
// are ignored.
constexpr char kMagic[8] = {'s', 'k', 'a', 'r', 'v', 'e', 'l', 'P'};
constexpr uint32_t kFormatVersion = 2;

struct CacheHead {
    char magic[8];
    uint32_t version;
    int32_t layout;
    PolarFileStamp stamp;  // the database's when it was loaded
    int32_t liftChecksum;
    uint32_t pathBytes;    // the database's resolved path follows the head
    uint32_t gridBytes;    // then the polar part of shape_
    uint32_t limitsBytes;  // then amxum_
    uint64_t count;        // then zeros up to kTableAlignment, the table's floats, then the
                           // XXH3 checksum of all before
};
static_assert(sizeof(CacheHead) == 96, "the head has no padding, so that it compares bytewise");

// The head, path, grid, limits and the zeros after them are read at once; a
// path that does not fit makes no valid copy.
constexpr std::size_t kLeadCapacity = 8192;

// The tables start at a multiple of this offset in the copy, so that a
// mapping of the copy holds them aligned as floats.
constexpr std::size_t kTableAlignment = 64;

// The bytes before the tables: the lead and its zeros.
std::size_t PaddedLead(std::size_t leadBytes) {
    return (leadBytes + kTableAlignment - 1) / kTableAlignment * kTableAlignment;
}

// What "<copy>.verified" holds: the copy's own stamp when its checksum
// last held, and that checksum.
constexpr char kVerifiedMagic[8] = {'s', 'k', 'a', 'r', 'v', 'e', 'l', 'V'};
struct VerifiedRecord {
    char magic[8];
    PolarFileStamp copy;
    uint64_t checksum;
};

bool MapCopies = false;

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool ReadFully(int fd, void* into, std::size_t bytes, off_t offset) {
    auto* p = static_cast<unsigned char*>(into);
    while (bytes > 0) {
        const ssize_t got = ::pread(fd, p, bytes, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        bytes -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

bool WriteFully(int fd, const void* from, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(from);
    while (bytes > 0) {
        const ssize_t put = ::write(fd, p, bytes);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        bytes -= static_cast<std::size_t>(put);
    }
    return true;
}

// The database's path with every link and relative part resolved; empty
// when it cannot be.
std::string ResolvedPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return std::string();
    return resolved;
}

std::string CacheFileFor(const std::string& resolved, PolarLayout layout) {
    if (resolved.empty() || layout == PolarLayout::None) return std::string();
    const std::string directory = polar_cache_directory();
    if (directory.empty()) return std::string();
    static const char kHex[] = "0123456789abcdef";
    uint64_t h = XXH3_64bits(resolved.data(), resolved.size());
    char name[17];
    for (int i = 15; i >= 0; --i, h >>= 4) name[i] = kHex[h & 15u];
    name[16] = '\0';
    return directory + "/" + name +
           (layout == PolarLayout::Design ? ".design.tables" : ".performance.tables");
}

CacheHead HeadOf(const PolarFileStamp& stamp, PolarLayout layout, const std::string& resolved,
                 int32_t liftChecksum, std::size_t count) {
    CacheHead head{};
    std::memcpy(head.magic, kMagic, sizeof kMagic);
    head.version = kFormatVersion;
    head.layout = static_cast<int32_t>(layout);
    head.stamp = stamp;
    head.liftChecksum = liftChecksum;
    head.pathBytes = static_cast<uint32_t>(resolved.size());
    head.gridBytes = static_cast<uint32_t>(kPolarGridBytes);
    head.limitsBytes = static_cast<uint32_t>(sizeof(Amxum));
    head.count = count;
    return head;
}

// The table's float count for a grid, as the loaders size it; 0 for a grid
// beyond the engine's capacities (no valid copy holds one).
std::size_t TableCount(const Shape& grid) {
    const int32_t counts[] = {grid.NREY, grid.NMACH, grid.NTC, grid.NCAMB};
    std::size_t n = 2;
    for (int32_t c : counts) {
        if (c < 1 || c > kMaxPolarGrid) return 0;
        n *= static_cast<std::size_t>(c);
    }
    for (int32_t a : grid.NALPHA)
        if (a < 1 || a > kMaxPolarAngles) return 0;
    return n * static_cast<std::size_t>(std::max(grid.NALPHA[0], grid.NALPHA[1]));
}

bool Accepted(int32_t checksum, const uint32_t* accepted) {
    for (const uint32_t* c = accepted; c != nullptr && *c != 0xFFFFFFFFu; ++c)
        if (*c == static_cast<uint32_t>(checksum)) return true;
    return false;
}

// Creates `directory` and any missing parent, private to the user.
void MakeDirectories(const std::string& directory) {
    for (std::size_t at = 1; at <= directory.size(); ++at)
        if (at == directory.size() || directory[at] == '/')
            ::mkdir(directory.substr(0, at).c_str(), 0700);
}

// Whether the copy in the state `copy` passed its checksum `checksum` and
// has not been touched since.
bool VerifiedBefore(const std::string& file, const PolarFileStamp& copy, uint64_t checksum) {
    const Descriptor in{::open((file + ".verified").c_str(), O_RDONLY | O_CLOEXEC)};
    VerifiedRecord record;
    if (in.fd < 0 || ::pread(in.fd, &record, sizeof record, 0) != sizeof record) return false;
    return std::memcmp(record.magic, kVerifiedMagic, sizeof kVerifiedMagic) == 0 &&
           record.copy == copy && record.checksum == checksum;
}

// Records that the copy in the state `copy` passed its checksum, once the
// copy is too old for a rewrite to keep its stamp (polar_file_settled).
// Failures are silent: the next load checks the whole copy again.
void RecordVerified(const std::string& file, const PolarFileStamp& copy, uint64_t checksum) {
    if (!polar_file_settled(file, copy)) return;
    VerifiedRecord record{};
    std::memcpy(record.magic, kVerifiedMagic, sizeof kVerifiedMagic);
    record.copy = copy;
    record.checksum = checksum;
    std::string temporary = file + ".verified.XXXXXX";
    const Descriptor out{::mkostemp(&temporary[0], O_CLOEXEC)};
    if (out.fd < 0) return;
    if (!WriteFully(out.fd, &record, sizeof record) ||
        ::rename(temporary.c_str(), (file + ".verified").c_str()) != 0)
        ::unlink(temporary.c_str());
}

// The whole copy `bytes` long, mapped read-only; null when it cannot be.
std::shared_ptr<const unsigned char> MapCopy(int fd, std::size_t bytes) {
    void* at = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED) return nullptr;
    return std::shared_ptr<const unsigned char>(
        static_cast<const unsigned char*>(at),
        [bytes](const unsigned char* p) { ::munmap(const_cast<unsigned char*>(p), bytes); });
}

}  // namespace

void map_polar_disk_copies(bool map) { MapCopies = map; }

std::string polar_cache_directory() {
    if (const char* chosen = std::getenv("SKARVEL_POLAR_CACHE")) {
        const std::string text = chosen;
        return text == "off" ? std::string() : text;
    }
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/skarvel";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/skarvel";
    return std::string();
}

std::string polar_cache_file(const std::string& path, PolarLayout layout) {
    return CacheFileFor(ResolvedPath(path), layout);
}

bool load_cached_polar_tables(const std::string& path, const PolarFileStamp& stamp,
                              PolarLayout layout, const uint32_t* accepted) {
    const std::string resolved = ResolvedPath(path);
    const std::string file = CacheFileFor(resolved, layout);
    if (file.empty()) return false;
    const Descriptor cache{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (cache.fd < 0) return false;
    struct stat status;
    if (::fstat(cache.fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
        return false;

    // The lead: head, path, grid and limits, and the zeros after them.
    unsigned char lead[kLeadCapacity];
    const std::size_t leadBytes =
        sizeof(CacheHead) + resolved.size() + kPolarGridBytes + sizeof(Amxum);
    const std::size_t paddedBytes = PaddedLead(leadBytes);
    if (paddedBytes > sizeof lead || status.st_size < static_cast<off_t>(paddedBytes) ||
        !ReadFully(cache.fd, lead, paddedBytes, 0))
        return false;
    CacheHead head;
    std::memcpy(&head, lead, sizeof head);
    Shape grid{};
    std::memcpy(&grid, lead + sizeof head + resolved.size(), kPolarGridBytes);
    Amxum limits;
    std::memcpy(&limits, lead + sizeof head + resolved.size() + kPolarGridBytes, sizeof limits);
    const std::size_t count = TableCount(grid);
    const CacheHead expected = HeadOf(stamp, layout, resolved, head.liftChecksum, count);
    if (count == 0 || std::memcmp(&head, &expected, sizeof head) != 0 ||
        std::memcmp(lead + sizeof head, resolved.data(), resolved.size()) != 0 ||
        !Accepted(head.liftChecksum, accepted))
        return false;
    for (std::size_t at = leadBytes; at < paddedBytes; ++at)
        if (lead[at] != 0) return false;
    const std::size_t tableBytes = count * sizeof(float);
    const std::size_t copyBytes = paddedBytes + tableBytes + sizeof(uint64_t);
    if (static_cast<uint64_t>(status.st_size) != copyBytes) return false;

    // The tables, mapped where this process asks for it, else read.
    std::shared_ptr<float[]> tables;
    uint64_t stored = 0;
    if (MapCopies) {
        std::shared_ptr<const unsigned char> copy = MapCopy(cache.fd, copyBytes);
        if (!copy) return false;
        std::memcpy(&stored, copy.get() + paddedBytes + tableBytes, sizeof stored);
        // The tables are never written after a load (polar_tables_cache.h);
        // the mapping is read-only, so that a write would fault at once.
        float* first =
            reinterpret_cast<float*>(const_cast<unsigned char*>(copy.get()) + paddedBytes);
        tables = std::shared_ptr<float[]>(copy, first);
    } else {
        tables = allocate_polar_table_memory(count);
        if (!tables ||
            !ReadFully(cache.fd, tables.get(), tableBytes, static_cast<off_t>(paddedBytes)) ||
            !ReadFully(cache.fd, &stored, sizeof stored,
                       static_cast<off_t>(paddedBytes + tableBytes)))
            return false;
    }
    PolarFileStamp copyStamp;
    if (!polar_file_stamp(cache.fd, &copyStamp) || !VerifiedBefore(file, copyStamp, stored)) {
        XXH3_state_t state;
        XXH3_64bits_reset(&state);
        XXH3_64bits_update(&state, lead, paddedBytes);
        XXH3_64bits_update(&state, tables.get(), tableBytes);
        if (XXH3_64bits_digest(&state) != stored) return false;
        RecordVerified(file, copyStamp, stored);
    }

    std::memcpy(&shape_, &grid, kPolarGridBytes);
    amxum_ = limits;
    polar = std::move(tables);
    polar_size = count;
    return true;
}

void store_cached_polar_tables(const std::string& path, const PolarFileStamp& stamp,
                               PolarLayout layout, int32_t liftChecksum) {
    if (!polar || TableCount(shape_) != polar_size) return;
    const std::string resolved = ResolvedPath(path);
    const std::string file = CacheFileFor(resolved, layout);
    if (file.empty() || !polar_file_settled(path, stamp)) return;
    const std::size_t leadBytes =
        sizeof(CacheHead) + resolved.size() + kPolarGridBytes + sizeof(Amxum);
    if (PaddedLead(leadBytes) > kLeadCapacity) return;

    const std::size_t paddedBytes = PaddedLead(leadBytes);
    unsigned char lead[kLeadCapacity] = {};
    const CacheHead head = HeadOf(stamp, layout, resolved, liftChecksum, polar_size);
    std::memcpy(lead, &head, sizeof head);
    std::memcpy(lead + sizeof head, resolved.data(), resolved.size());
    std::memcpy(lead + sizeof head + resolved.size(), &shape_, kPolarGridBytes);
    std::memcpy(lead + sizeof head + resolved.size() + kPolarGridBytes, &amxum_, sizeof(Amxum));
    const std::size_t tableBytes = polar_size * sizeof(float);
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    XXH3_64bits_update(&state, lead, paddedBytes);
    XXH3_64bits_update(&state, polar.get(), tableBytes);
    const uint64_t checksum = XXH3_64bits_digest(&state);

    MakeDirectories(file.substr(0, file.rfind('/')));
    std::string temporary = file + ".XXXXXX";
    const Descriptor out{::mkostemp(&temporary[0], O_CLOEXEC)};
    if (out.fd < 0) return;
    const bool written = WriteFully(out.fd, lead, paddedBytes) &&
                         WriteFully(out.fd, polar.get(), tableBytes) &&
                         WriteFully(out.fd, &checksum, sizeof checksum);
    if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) ::unlink(temporary.c_str());
}

#endif
