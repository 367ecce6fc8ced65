#include "compute/polar/polar_disk_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compute/base/engine_state.h"
#include "compute/polar/polar_tables.h"
#include "compute/polar/polar_tables_cache.h"
#include "tests/polar_file_builder.h"
#include "tests/test_support.h"

using polar_builder::AgedDatabase;
using polar_builder::EngineFiles;
using polar_builder::LoadAfterReset;

namespace {

// Sets an environment variable for the life of the object (unset when
// `value` is empty), then puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    ~ScopedVariable() { Set(old_); }

private:
    void Set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

// The thread's tables, grid and limits as a load left them.
struct Loaded {
    std::vector<float> tables;
    std::vector<unsigned char> grid;
    Amxum limits;
};

Loaded Current() {
    Loaded l{std::vector<float>(polar.get(), polar.get() + polar_size),
             std::vector<unsigned char>(kPolarGridBytes), amxum_};
    std::memcpy(l.grid.data(), &shape_, kPolarGridBytes);
    return l;
}

void ExpectSame(const Loaded& a, const Loaded& b) {
    ASSERT_EQ(a.tables.size(), b.tables.size());
    EXPECT_EQ(std::memcmp(a.tables.data(), b.tables.data(), a.tables.size() * sizeof(float)), 0);
    EXPECT_EQ(a.grid, b.grid);
    EXPECT_EQ(std::memcmp(&a.limits, &b.limits, sizeof(Amxum)), 0);
}

// Empties the thread's tables and grid, and forgets the tables kept in
// the process, so that only the disk can supply them.
void ForgetEverything() {
    forget_kept_polar_tables();
    release_polar_tables();
    std::memset(&shape_, 0, kPolarGridBytes);
    amxum_ = Amxum{0.0f, 0.0f};
}

PolarFileStamp StampOf(const std::string& path) {
    PolarFileStamp stamp;
    EXPECT_TRUE(polar_file_stamp(path, &stamp));
    return stamp;
}

// A copy of the shipped database, `age` seconds old, with the cache in the
// test's directory, after a first load (in `layout`) that cached it.
struct CachedDatabase {
    EngineFiles files;
    ScopedVariable cache{"SKARVEL_POLAR_CACHE", files.dir + "cache"};
    std::string db;
    CachedDatabase(std::time_t age, PolarLayout layout)
        : db(AgedDatabase(files, "polars.bin", age)) {
        ForgetEverything();
        LoadAfterReset(db, layout);
    }
    bool LoadCopy(PolarLayout layout, const uint32_t* accepted = kAcceptedPolarChecksums) {
        ForgetEverything();
        return load_cached_polar_tables(db, StampOf(db), layout, accepted);
    }
};

std::string ReadBytes(const std::string& path) { return skarvel_test::ReadFile(path); }
void WriteBytes(const std::string& path, const std::string& bytes) {
    skarvel_test::WriteFile(path, bytes);
}

}  // namespace

TEST(PolarDiskCache, ALoadIsCachedAndTheCopyGivesTheSameTablesInBothLayouts) {
    CachedDatabase c(60, PolarLayout::Performance);
    for (PolarLayout layout : {PolarLayout::Performance, PolarLayout::Design}) {
        ForgetEverything();
        LoadAfterReset(c.db, layout);
        const Loaded fromDatabase = Current();
        const std::string file = polar_cache_file(c.db, layout);
        ASSERT_TRUE(boost::filesystem::exists(file)) << file;
        ASSERT_TRUE(c.LoadCopy(layout));
        ExpectSame(Current(), fromDatabase);
        // A run reads the copy the same way.
        ForgetEverything();
        LoadAfterReset(c.db, layout);
        ExpectSame(Current(), fromDatabase);
    }
    // One copy per layout, beside nothing else (no temporary file left).
    EXPECT_NE(polar_cache_file(c.db, PolarLayout::Performance),
              polar_cache_file(c.db, PolarLayout::Design));
    std::size_t entries = 0;
    for (const auto& e : boost::filesystem::directory_iterator(c.files.dir + "cache")) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2u);
}

// Every way a copy can be wrong makes it unused, and the next load from the
// database writes it anew.
TEST(PolarDiskCache, AStaleTruncatedOrCorruptCopyIsIgnoredAndRewritten) {
    struct Fault {
        const char* name;
        // Damages the copy `file` of the database `db`; answers the accepted
        // checksum list to load with.
        std::function<void(const std::string& file, const std::string& db)> apply;
    };
    const std::vector<Fault> faults = {
        {"a table byte changed",
         [](const std::string& file, const std::string&) {
             std::string bytes = ReadBytes(file);
             bytes[bytes.size() / 2] ^= 0x10;
             WriteBytes(file, bytes);
         }},
        {"the checksum changed",
         [](const std::string& file, const std::string&) {
             std::string bytes = ReadBytes(file);
             bytes.back() ^= 0x01;
             WriteBytes(file, bytes);
         }},
        {"truncated", [](const std::string& file,
                         const std::string&) { ASSERT_EQ(::truncate(file.c_str(), 4000), 0); }},
        {"empty", [](const std::string& file,
                     const std::string&) { ASSERT_EQ(::truncate(file.c_str(), 0), 0); }},
        {"another format version",
         [](const std::string& file, const std::string&) {
             std::string bytes = ReadBytes(file);
             bytes[8] ^= 0x7F;
             WriteBytes(file, bytes);
         }},
        {"the database modified since",
         [](const std::string&, const std::string& db) {
             boost::filesystem::last_write_time(db, std::time(nullptr) - 30);
         }},
        {"the database replaced by a copy of itself",
         [](const std::string&, const std::string& db) {
             boost::filesystem::copy_file(db, db + ".new");
             boost::filesystem::last_write_time(db + ".new", std::time(nullptr) - 60);
             boost::filesystem::rename(db + ".new", db);
         }},
        {"a directory in its place",
         [](const std::string& file, const std::string&) {
             boost::filesystem::remove(file);
             boost::filesystem::create_directory(file);
         }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        CachedDatabase c(60, PolarLayout::Performance);
        const Loaded fromDatabase = Current();
        const std::string file = polar_cache_file(c.db, PolarLayout::Performance);
        fault.apply(file, c.db);
        EXPECT_FALSE(c.LoadCopy(PolarLayout::Performance));
        EXPECT_EQ(polar, nullptr);
        // The run reads the database, and its copy serves the next one.
        if (boost::filesystem::is_directory(file)) boost::filesystem::remove(file);
        LoadAfterReset(c.db, PolarLayout::Performance);
        ExpectSame(Current(), fromDatabase);
        EXPECT_TRUE(c.LoadCopy(PolarLayout::Performance));
    }
}

TEST(PolarDiskCache, ACopyIsCheckedAgainstTheAcceptedChecksumsAndItsOwner) {
    CachedDatabase c(60, PolarLayout::Performance);
    const uint32_t none[] = {651u, 0xFFFFFFFFu};
    EXPECT_FALSE(c.LoadCopy(PolarLayout::Performance, none));
    // A copy that another user could have written is not trusted (root can
    // hand it to another user; others cannot make one).
    const std::string file = polar_cache_file(c.db, PolarLayout::Performance);
    if (::chown(file.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) == 0) {
        EXPECT_FALSE(c.LoadCopy(PolarLayout::Performance));
    }
}

TEST(PolarDiskCache, NothingIsCachedFromADatabaseWrittenJustNow) {
    CachedDatabase c(0, PolarLayout::Performance);
    EXPECT_FALSE(boost::filesystem::exists(polar_cache_file(c.db, PolarLayout::Performance)));
}

TEST(PolarDiskCache, TheLocationFollowsTheEnvironment) {
    struct Case {
        std::optional<std::string> chosen, xdg, home;
        std::string directory;
    };
    const std::vector<Case> cases = {
        {std::string("/tmp/c"), std::string("/x"), std::string("/h"), "/tmp/c"},
        {std::string("off"), std::string("/x"), std::string("/h"), ""},
        {std::string(""), std::string("/x"), std::string("/h"), ""},
        {std::nullopt, std::string("/x"), std::string("/h"), "/x/skarvel"},
        // A relative XDG_CACHE_HOME is not used.
        {std::nullopt, std::string("rel"), std::string("/h"), "/h/.cache/skarvel"},
        {std::nullopt, std::nullopt, std::string("/h"), "/h/.cache/skarvel"},
        {std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const ScopedVariable chosen("SKARVEL_POLAR_CACHE", c.chosen);
        const ScopedVariable xdg("XDG_CACHE_HOME", c.xdg);
        const ScopedVariable home("HOME", c.home);
        EXPECT_EQ(polar_cache_directory(), c.directory);
    }
}

// Caching off, or a location that cannot be made or written: the database
// is read as without a cache, every time.
TEST(PolarDiskCache, AnUnusableLocationOnlyMeansNoCache) {
    EngineFiles files;
    const std::string db = AgedDatabase(files, "aged.bin", 60);
    WriteBytes(files.dir + "a_file", "x");
    for (const std::string& location : {std::string("off"), files.dir + "a_file/cache"}) {
        SCOPED_TRACE(location);
        const ScopedVariable cache("SKARVEL_POLAR_CACHE", location);
        ForgetEverything();
        LoadAfterReset(db, PolarLayout::Design);
        const Loaded first = Current();
        ForgetEverything();
        LoadAfterReset(db, PolarLayout::Design);
        ExpectSame(Current(), first);
        EXPECT_FALSE(load_cached_polar_tables(db, StampOf(db), PolarLayout::Design,
                                              kAcceptedPolarChecksums));
    }
    EXPECT_EQ(files.Error(), "");
}

// A copy whose checksum held once is taken on its record while it stays
// untouched, read into memory or mapped in place; any change to the copy
// after its record (even one that sets its modification time back) makes
// the whole copy checked again, and a damaged one is refused.
TEST(PolarDiskCache, ACheckedCopyIsTakenOnItsRecordUntilItIsTouched) {
    for (const bool mapped : {false, true}) {
        SCOPED_TRACE(mapped ? "mapped" : "read");
        map_polar_disk_copies(mapped);
        CachedDatabase c(60, PolarLayout::Performance);
        const Loaded fromDatabase = Current();
        const std::string file = polar_cache_file(c.db, PolarLayout::Performance);
        const std::string record = file + ".verified";
        // A copy written just now could be rewritten within one tick of the
        // clock unseen: it gets no record yet.
        ASSERT_TRUE(c.LoadCopy(PolarLayout::Performance));
        EXPECT_FALSE(boost::filesystem::exists(record));
        boost::filesystem::last_write_time(file, std::time(nullptr) - 60);
        ASSERT_TRUE(c.LoadCopy(PolarLayout::Performance));
        ExpectSame(Current(), fromDatabase);
        ASSERT_TRUE(boost::filesystem::exists(record));
        ASSERT_TRUE(c.LoadCopy(PolarLayout::Performance));
        ExpectSame(Current(), fromDatabase);

        std::string bytes = ReadBytes(file);
        bytes[bytes.size() / 2] ^= 0x10;
        WriteBytes(file, bytes);
        boost::filesystem::last_write_time(file, std::time(nullptr) - 60);
        EXPECT_FALSE(c.LoadCopy(PolarLayout::Performance));
        EXPECT_EQ(polar, nullptr);
        // A record that belongs to no copy only means the whole check.
        LoadAfterReset(c.db, PolarLayout::Performance);
        boost::filesystem::last_write_time(file, std::time(nullptr) - 60);
        WriteBytes(record, std::string(96, 'x'));
        ASSERT_TRUE(c.LoadCopy(PolarLayout::Performance));
        ExpectSame(Current(), fromDatabase);
    }
    map_polar_disk_copies(false);
}
