#include "compute/polar/polar_tables.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "compute/base/engine_state.h"
#include "compute/polar/binary_file.h"
#include "compute/polar/polar_tables_cache.h"
#include "compute/rdhead.h"
#include "tests/polar_file_builder.h"

using polar_builder::AgedDatabase;
using polar_builder::Build;
using polar_builder::Bytes;
using polar_builder::EngineFiles;
using polar_builder::FirstRecordItem;
using polar_builder::LoadAfterReset;
using polar_builder::PolarContent;

namespace {

const int32_t kAccepted = 651;

struct Loaded {
    std::vector<float> data;
    PolarDims dims;
};

// Reads header and tables of the open POLAR_FILE into a fresh array, with
// `accepted` as the only accepted checksum.
Loaded LoadDirect(PolarLayout layout, int32_t accepted) {
    read_polar_header__();
    Loaded l{{}, polar_dimensions(layout)};
    if (except_ != 0) return l;
    std::size_t n = l.dims.nangles;
    for (int d : l.dims.d) n *= d;
    l.data.assign(n, -99.0f);
    const uint32_t list[] = {static_cast<uint32_t>(accepted), 0xFFFFFFFFu};
    auto& d = l.dims.d;
    if (layout == PolarLayout::Performance)
        read_all_perf(nullptr, l.data.data(), d[0], d[1], d[2], d[3], d[4], list);
    else
        read_all_des__(nullptr, l.data.data(), d[0], d[1], d[2], d[3], d[4], list);
    return l;
}

int32_t ChecksumOf(const PolarContent& content) {
    int32_t sum = 0;
    for (float t : content.tc)
        for (float c : content.camb)
            for (float re : content.rey)
                for (float a : content.liftDeg)
                    for (float m : content.mach)
                        sum = polar_checksum_add(sum, content.lift(t, c, re, m, a));
    return sum;
}

// Element (set, t/c, camber, Reynolds, Mach, angle), all from 1, of a layout.
float Element(const Loaded& l, PolarLayout layout, int s, int t, int c, int r, int m, int a) {
    const auto& d = l.dims.d;
    const int i2 = layout == PolarLayout::Performance ? c : m;
    const int i4 = layout == PolarLayout::Performance ? m : c;
    const std::size_t k =
        (s - 1) +
        d[0] *
            ((i2 - 1) +
             d[1] * ((r - 1) + d[2] * ((i4 - 1) + d[3] * ((t - 1) + static_cast<std::size_t>(d[4]) *
                                                                        (a - 1)))));
    return l.data[k];
}

// Every lift and drag coefficient of `content` at its place in `l`.
void ExpectEveryCoefficientInPlace(const Loaded& l, PolarLayout layout,
                                   const PolarContent& content) {
    const auto n = [](const std::vector<float>& axis) { return static_cast<int>(axis.size()); };
    for (int t = 1; t <= n(content.tc); ++t)
        for (int c = 1; c <= n(content.camb); ++c)
            for (int r = 1; r <= n(content.rey); ++r)
                for (int m = 1; m <= n(content.mach); ++m) {
                    const float tc = content.tc[t - 1], cb = content.camb[c - 1],
                                re = content.rey[r - 1], ma = content.mach[m - 1];
                    for (int a = 1; a <= n(content.liftDeg); ++a)
                        ASSERT_EQ(Element(l, layout, 1, t, c, r, m, a),
                                  content.lift(tc, cb, re, ma, content.liftDeg[a - 1]))
                            << "t/c, camber, Re, Mach, angle " << t << "," << c << "," << r << ","
                            << m << "," << a;
                    for (int a = 1; a <= n(content.dragDeg); ++a)
                        ASSERT_EQ(Element(l, layout, 2, t, c, r, m, a),
                                  content.drag(tc, cb, re, ma, content.dragDeg[a - 1]))
                            << "t/c, camber, Re, Mach, angle " << t << "," << c << "," << r << ","
                            << m << "," << a;
                }
}

}  // namespace

// Each layout, with the records checked eight items at a time where the
// processor can and four at a time as on a processor without AVX2.
class PolarTablesLayout : public ::testing::TestWithParam<std::tuple<PolarLayout, bool>> {
protected:
    void SetUp() override { wideBefore_ = polar_checks_use_avx2(std::get<1>(GetParam())); }
    void TearDown() override { polar_checks_use_avx2(wideBefore_); }
    PolarLayout Layout() const { return std::get<0>(GetParam()); }

private:
    bool wideBefore_ = true;
};
INSTANTIATE_TEST_SUITE_P(Both, PolarTablesLayout,
                         ::testing::Combine(::testing::Values(PolarLayout::Performance,
                                                              PolarLayout::Design),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == PolarLayout::Design
                                                    ? "Design"
                                                    : "Performance") +
                                    (std::get<1>(info.param) ? "Avx2" : "FourWide");
                         });

TEST_P(PolarTablesLayout, PlacesEveryCoefficientOnItsAxes) {
    EngineFiles files;
    PolarContent content;
    content.dragDeg = {-6, 0, 6, 12};  // fewer drag angles than lift angles
    files.Open(Build(content));
    const Loaded l = LoadDirect(Layout(), ChecksumOf(content));
    ASSERT_EQ(except_, 0) << files.Output();
    EXPECT_FALSE(POLAR_FILE.is_open());
    ExpectEveryCoefficientInPlace(l, Layout(), content);
}

TEST_P(PolarTablesLayout, LargeDatabaseLoadsWholeWithEitherSetLongerAndOddRowAngles) {
    // Larger than the reader's buffer, with one set and t/c ratio's records
    // larger than it too, so that the file is read in several pieces. The
    // angles stored in the rows are not used; records that carry ones the
    // whole-record check refuses are read row by row among records copied
    // together: the file's first record, or one inside a later set 2 group
    // (its groups are small, several to a piece of the file) and the last
    // record, after both sets of the first t/c ratio were copied side by
    // side.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct OddAngle {
        int set;
        std::size_t record, row;  // record within its set, from 0
        float angle;
    };
    const struct {
        std::size_t liftAngles, dragAngles;
        std::vector<OddAngle> odd;
    } cases[] = {
        {30, 8, {}},
        {8, 30, {}},
        {30, 8, {{1, 0, 0, 1e30f}}},
        {30, 8, {{2, 150, 7, nan}, {2, 311, 7, -inf}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.liftAngles) + " lift and " + std::to_string(c.dragAngles) +
                     " drag angles, " + std::to_string(c.odd.size()) + " odd");
        EngineFiles files;
        PolarContent content;
        content.mach = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
        content.rey.clear();
        for (int r = 0; r < 13; ++r) content.rey.push_back(1e5f * static_cast<float>(1 + r));
        content.camb = {0.0f, 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f};
        content.liftDeg.clear();
        for (int a = 0; a < 30; ++a) content.liftDeg.push_back(static_cast<float>(a - 10));
        content.dragDeg = content.liftDeg;
        content.liftDeg.resize(c.liftAngles);
        content.dragDeg.resize(c.dragAngles);
        const std::size_t rowItems = 1 + content.mach.size();
        const std::size_t recordItems[2] = {3 + c.liftAngles * rowItems,
                                            3 + c.dragAngles * rowItems};
        const std::size_t perSet = content.tc.size() * content.camb.size() * content.rey.size();
        ASSERT_GT(content.camb.size() * content.rey.size() * 4 * 3 * 10 * rowItems,
                  BinaryFile::kChunkBytes);
        Bytes bytes = Build(content);
        for (const OddAngle& o : c.odd)
            bytes.SetFloat(FirstRecordItem(content) + (o.set - 1) * perSet * recordItems[0] +
                               o.record * recordItems[o.set - 1] + 3 + o.row * rowItems,
                           o.angle);
        files.Open(bytes);
        const Loaded l = LoadDirect(Layout(), ChecksumOf(content));
        ASSERT_EQ(except_, 0) << files.Output();
        ExpectEveryCoefficientInPlace(l, Layout(), content);
    }
}

TEST_P(PolarTablesLayout, ReynoldsKeyOneUnitInTheLastPlaceOffStopsWithStatus4) {
    EngineFiles files;
    PolarContent content;
    auto bytes = Build(content);
    // second record of set 1: t/c 0.06, camber 0, Reynolds 1e6
    const std::size_t key = FirstRecordItem(content) + (3 + 6 * 4) + 2;
    ASSERT_EQ(bytes.GetFloat(key), 1e6f);
    bytes.SetFloat(key, std::nextafter(1e6f, 2e6f));
    files.Open(bytes);
    LoadDirect(Layout(), ChecksumOf(content));
    EXPECT_EQ(except_, 4);
    EXPECT_EQ(files.Output(),
              "\n EXPECTED: 0.06  0  1e+06 BUT GOT:  0.06  0  1e+06 FOR THICKNESS TO CHORD, "
              "CAMBER AND REYNOLD NUMBERS\n");
    EXPECT_FALSE(POLAR_FILE.is_open());
}

TEST_P(PolarTablesLayout, TruncatedFileIsCorruptAndLeavesNoData) {
    PolarContent content;
    const Bytes full = Build(content);
    const std::size_t items = full.data.size() / 4;
    // cut inside a set 1 record, at a record boundary, and in the last value
    for (std::size_t keep :
         {FirstRecordItem(content) + 10, FirstRecordItem(content) + 27 * 4, items - 1}) {
        EngineFiles files;
        Bytes cut = full;
        cut.data.resize(keep * 4);
        files.Open(cut);
        const Loaded l = LoadDirect(Layout(), ChecksumOf(content));
        EXPECT_EQ(except_, 4) << keep;
        EXPECT_NE(files.Output().find("POLAR FILE ENDS EARLY"), std::string::npos) << keep;
        for (float v : l.data) ASSERT_EQ(v, 0.0f) << keep;
    }
}

TEST_P(PolarTablesLayout, UnacceptedChecksumStopsWithStatus4NamingIt) {
    EngineFiles files;
    PolarContent content;
    files.Open(Build(content));
    const int32_t found = ChecksumOf(content);
    const Loaded l = LoadDirect(Layout(), found + 1);
    EXPECT_EQ(except_, 4);
    EXPECT_EQ(files.Output(), "\n POLAR FILE NOT ACCEPTED: CHECKSUM OF THE LIFT TABLES IS " +
                                  std::to_string(found) + ", NOT ONE OF " +
                                  std::to_string(found + 1) + "\n");
    for (float v : l.data) ASSERT_EQ(v, 0.0f);
    EXPECT_FALSE(POLAR_FILE.is_open());
}

TEST_P(PolarTablesLayout, CoefficientOutsideTheChecksumRangeOrNotFiniteIsCorrupt) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string where =
        " AT ANGLE -8 FOR THICKNESS TO CHORD, CAMBER AND REYNOLD NUMBERS  0.06  0  100000 IS NOT ";
    const std::string liftRule = "A FINITE NUMBER OF MAGNITUDE BELOW 8388608\n";
    struct Case {
        float lift, drag;
        std::string message;  // empty: the file loads
    };
    // Every lift (or drag) value of the file is the given one; the first
    // record's first value is the one named.
    const Case cases[] = {
        {1e30f, 0.01f, "\n POLAR FILE CORRUPT: LIFT COEFFICIENT 1e+30" + where + liftRule},
        {nan, 0.01f, "\n POLAR FILE CORRUPT: LIFT COEFFICIENT nan" + where + liftRule},
        {inf, 0.01f, "\n POLAR FILE CORRUPT: LIFT COEFFICIENT inf" + where + liftRule},
        {8388608.0f, 0.01f,
         "\n POLAR FILE CORRUPT: LIFT COEFFICIENT 8.38861e+06" + where + liftRule},
        {std::nextafter(8388608.0f, 0.0f), 0.01f, ""},
        {-8388608.0f, 0.01f, ""},
        {0.5f, nan, "\n POLAR FILE CORRUPT: DRAG COEFFICIENT nan" + where + "A FINITE NUMBER\n"},
    };
    for (const Case& c : cases) {
        EngineFiles files;
        PolarContent content;
        content.lift = [&c](float, float, float, float, float) { return c.lift; };
        content.drag = [&c](float, float, float, float, float) { return c.drag; };
        files.Open(Build(content));
        const Loaded l = LoadDirect(Layout(), ChecksumOf(content));
        EXPECT_EQ(files.Output(), c.message) << c.lift;
        EXPECT_EQ(except_, c.message.empty() ? 0 : 4) << c.lift;
        if (!c.message.empty()) {
            for (float v : l.data) ASSERT_EQ(v, 0.0f) << c.lift;
        }
        EXPECT_FALSE(POLAR_FILE.is_open());
    }
}

TEST_P(PolarTablesLayout, FirstBadCoefficientInFileOrderIsNamed) {
    // A record is checked as a whole before it is copied; the one named must
    // still be the first bad item of the file, here in a later row and at a
    // later Mach number of the second record, with another bad one after it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EngineFiles files;
    PolarContent content;
    content.lift = [nan](float tc, float, float rey, float mach, float deg) {
        if (tc == 0.06f && rey == 1e6f && ((deg == 4.0f && mach == 0.5f) || deg == 8.0f))
            return nan;
        return 0.25f;
    };
    files.Open(Build(content));
    const Loaded l = LoadDirect(Layout(), ChecksumOf(content));
    EXPECT_EQ(files.Output(),
              "\n POLAR FILE CORRUPT: LIFT COEFFICIENT nan AT ANGLE 4 FOR THICKNESS TO CHORD, "
              "CAMBER AND REYNOLD NUMBERS  0.06  0  1e+06 IS NOT A FINITE NUMBER OF MAGNITUDE "
              "BELOW 8388608\n");
    EXPECT_EQ(except_, 4);
    for (float v : l.data) ASSERT_EQ(v, 0.0f);
}

TEST(PolarTables, DimensionsThatDoNotMatchTheHeaderAreRefused) {
    EngineFiles files;
    files.Open(Build(PolarContent{}));
    read_polar_header__();
    PolarDims d = polar_dimensions(PolarLayout::Design);  // wrong layout for read_all_perf
    std::vector<float> data(1000, 1.0f);
    const uint32_t list[] = {0xFFFFFFFFu};
    read_all_perf(nullptr, data.data(), d.d[0], d.d[1], d.d[2], d.d[3], d.d[4], list);
    EXPECT_EQ(except_, 1);
    EXPECT_NE(files.Error().find("do not match the polar file's grid"), std::string::npos);
    EXPECT_EQ(data[0], 1.0f);
}

TEST(PolarChecksum, AddsTruncatedCoefficientTimes256AndWraps) {
    EXPECT_EQ(polar_checksum_add(0, 0.5f), 128);
    EXPECT_EQ(polar_checksum_add(10, 0.999f), 10 + 255);
    EXPECT_EQ(polar_checksum_add(0, -0.999f), -255);  // toward zero
    EXPECT_EQ(polar_checksum_add(std::numeric_limits<int32_t>::max(), 0.5f),
              std::numeric_limits<int32_t>::min() + 127);
    // values it does not cover add nothing (the loaders refuse them)
    EXPECT_EQ(polar_checksum_add(7, 1e30f), 7);
    EXPECT_EQ(polar_checksum_add(7, std::numeric_limits<float>::quiet_NaN()), 7);
}

TEST(PolarChecksum, AcceptedListHasTheFourOriginalValuesAndEndsWithTheMarker) {
    std::vector<int32_t> values;
    for (const uint32_t* c = kAcceptedPolarChecksums; *c != 0xFFFFFFFFu; ++c)
        values.push_back(static_cast<int32_t>(*c));
    ASSERT_GE(values.size(), 5u);
    EXPECT_EQ(std::vector<int32_t>(values.begin(), values.begin() + 4),
              (std::vector<int32_t>{651, 3793064, -813, -2335}));
}

// ---- ensure_polar_tables: the loading that the engine's routines call ----

namespace {

PolarContent AcceptedContent() {
    PolarContent content;
    content.balanceTo = &kAccepted;
    return content;
}

}  // namespace

TEST(PolarTablesEnsure, LoadsOnceClearsTheFlagAndRecordsTheLayout) {
    EngineFiles files;
    const std::string path = files.Open(Build(AcceptedContent()));
    bool load = true;
    ensure_polar_tables(PolarLayout::Performance, &load);
    ASSERT_EQ(except_, 0) << files.Output() << files.Error();
    EXPECT_FALSE(load);
    EXPECT_EQ(polar_layout, PolarLayout::Performance);
    EXPECT_EQ(polar_size, 2u * 4 * 2 * 3 * 3 * 6);
    // Same layout again: nothing is read, the file need not exist.
    std::remove(path.c_str());
    const float* before = polar.get();
    ensure_polar_tables(PolarLayout::Performance, &load);
    EXPECT_EQ(except_, 0);
    EXPECT_EQ(polar.get(), before);
}

TEST(PolarTablesEnsure, OtherLayoutRereadsTheFileByItsPath) {
    EngineFiles files;
    const PolarContent content = AcceptedContent();
    files.Open(Build(content));
    bool load = true;
    ensure_polar_tables(PolarLayout::Performance, &load);
    ASSERT_EQ(except_, 0);
    ensure_polar_tables(PolarLayout::Design, &load);
    ASSERT_EQ(except_, 0) << files.Error();
    EXPECT_EQ(polar_layout, PolarLayout::Design);
    EXPECT_FALSE(load);
    // design layout: (set, Mach, Reynolds, camber, t/c, angle); element
    // (1, Mach 2, Re 1, camber 3, t/c 2, angle 4)
    const std::size_t k = 0 + 2 * (1 + 3 * (0 + 2 * (2 + 4 * (1 + 3 * 3))));
    EXPECT_EQ(polar[k], content.lift(0.12f, 0.04f, 1e5f, 0.5f, 4.0f));
}

TEST(PolarTablesEnsure, ReloadAfterResetReplacesTheTables) {
    EngineFiles files;
    PolarContent content = AcceptedContent();
    files.Open(Build(content));
    bool load = true;
    ensure_polar_tables(PolarLayout::Design, &load);
    ASSERT_EQ(except_, 0);
    content.rey = {1e5f, 1e6f, 1e7f};
    files.Open(Build(content));
    load = true;  // ResetDatabase
    ensure_polar_tables(PolarLayout::Design, &load);
    ASSERT_EQ(except_, 0) << files.Output();
    EXPECT_EQ(polar_size, 2u * 3 * 3 * 4 * 3 * 6);
    EXPECT_EQ(shape_.NREY, 3);
}

TEST(PolarTablesEnsure, FailedLoadKeepsTheFlagAndLeavesNoTables) {
    EngineFiles files;
    PolarContent content;  // checksum not in the accepted list
    files.Open(Build(content));
    bool load = true;
    ensure_polar_tables(PolarLayout::Performance, &load);
    EXPECT_EQ(except_, 4);
    EXPECT_TRUE(load);
    EXPECT_EQ(polar, nullptr);
    EXPECT_EQ(polar_layout, PolarLayout::None);
    EXPECT_FALSE(POLAR_FILE.is_open());
}

TEST(PolarTablesEnsure, BadHeaderClosesTheFileAndKeepsTheFlag) {
    EngineFiles files;
    auto bytes = Build(AcceptedContent());
    bytes.SetInt(0, 1);
    files.Open(bytes);
    bool load = true;
    ensure_polar_tables(PolarLayout::Design, &load);
    EXPECT_EQ(except_, 1);
    EXPECT_TRUE(load);
    EXPECT_FALSE(POLAR_FILE.is_open());
}

TEST(PolarTablesEnsure, VanishedFileForTheOtherLayoutIsStatus3) {
    EngineFiles files;
    const std::string path = files.Open(Build(AcceptedContent()));
    bool load = true;
    ensure_polar_tables(PolarLayout::Design, &load);
    ASSERT_EQ(except_, 0);
    std::remove(path.c_str());
    ensure_polar_tables(PolarLayout::Performance, &load);
    EXPECT_EQ(except_, 3);
    EXPECT_NE(files.Error().find("Bad polar file: " + path), std::string::npos);
    EXPECT_EQ(polar_layout, PolarLayout::Design);  // the loaded tables stay usable
}

TEST(PolarTablesKept, AnUnchangedDatabaseIsReadOnceInEachLayout) {
    EngineFiles files;
    forget_kept_polar_tables();
    const std::string path = AgedDatabase(files, "aged.bin", 60);
    const auto performance = LoadAfterReset(path, PolarLayout::Performance);
    const Shape grid = shape_;
    const Amxum limits = amxum_;
    const auto design = LoadAfterReset(path, PolarLayout::Design);
    EXPECT_NE(design, performance);
    EXPECT_EQ(LoadAfterReset(path, PolarLayout::Performance), performance);
    EXPECT_EQ(LoadAfterReset(path, PolarLayout::Design), design);
    // The grid comes back with the tables.
    EXPECT_EQ(shape_.NREY, grid.NREY);
    EXPECT_EQ(shape_.NMACH, grid.NMACH);
    EXPECT_EQ(shape_.REYDB[grid.NREY - 1], grid.REYDB[grid.NREY - 1]);
    EXPECT_EQ(shape_.ALPHADB[grid.NALPHA[0] - 1][0], grid.ALPHADB[grid.NALPHA[0] - 1][0]);
    EXPECT_EQ(amxum_.AMAX, limits.AMAX);
    EXPECT_EQ(amxum_.AMIN, limits.AMIN);
    forget_kept_polar_tables();
}

TEST(PolarTablesKept, AChangedOrJustWrittenDatabaseIsReadAgain) {
    EngineFiles files;
    forget_kept_polar_tables();
    const std::string aged = AgedDatabase(files, "aged.bin", 60);
    const auto first = LoadAfterReset(aged, PolarLayout::Performance);
    boost::filesystem::last_write_time(aged, std::time(nullptr) - 30);
    const auto second = LoadAfterReset(aged, PolarLayout::Performance);
    EXPECT_NE(second, first);
    // The same file by another path, even unchanged, is a load of its own.
    const std::string link = files.dir + "link.bin";
    boost::filesystem::create_symlink(aged, link);
    EXPECT_NE(LoadAfterReset(link, PolarLayout::Performance), second);
    const std::string fresh = AgedDatabase(files, "fresh.bin", 0);
    const auto unkept = LoadAfterReset(fresh, PolarLayout::Performance);
    EXPECT_NE(LoadAfterReset(fresh, PolarLayout::Performance), unkept);
    forget_kept_polar_tables();
}
