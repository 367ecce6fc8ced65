#include "compute/rdhead.h"

#include "compute/base/compute_failure.h"
#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/base/engine_status.h"
#include "compute/polar/binary_file.h"

namespace {

constexpr int kHeaderReportLine = 130;

// How reading the header ended: read completely, or the failure to report.
enum class Header { Read, NoData, Corrupt, Truncated };

// Count of 0: no data; negative or above `capacity`: corrupt.
Header check_count(int32_t count, int capacity) {
    if (count == 0) return Header::NoData;
    if (count < 0 || count > capacity) return Header::Corrupt;
    return Header::Read;
}

Header check_not_short() { return POLAR_FILE.short_read() ? Header::Truncated : Header::Read; }

Header read_grid(float* grid, int32_t count) {
    for (int32_t i = 0; i < count; ++i) POLAR_FILE >> grid[i];
    return check_not_short();
}

Header read_angles(int set) {
    int32_t count = 0;
    POLAR_FILE >> count;
    Header state = check_not_short();
    if (state == Header::Read) state = check_count(count, kMaxPolarAngles);
    if (state != Header::Read) return state;
    shape_.NALPHA[set - 1] = count;
    for (int32_t i = 0; i < count; ++i) {
        float degrees = 0.0f;
        POLAR_FILE >> degrees;
        shape_.ALPHADB[i][set - 1] = degrees * kPolarDegreesToRadians;
    }
    return check_not_short();
}

Header read_header() {
    int32_t magic = 0;
    POLAR_FILE >> magic;
    if (check_not_short() != Header::Read) return Header::Truncated;
    if (magic != kPolarMagic) return Header::Corrupt;

    int32_t counts[4] = {0, 0, 0, 0};
    for (int32_t& c : counts) POLAR_FILE >> c;
    if (check_not_short() != Header::Read) return Header::Truncated;
    for (int32_t c : counts)
        if (c == 0) return Header::NoData;
    for (int32_t c : counts)
        if (check_count(c, kMaxPolarGrid) != Header::Read) return Header::Corrupt;
    shape_.NMACH = counts[0];
    shape_.NREY = counts[1];
    shape_.NTC = counts[2];
    shape_.NCAMB = counts[3];

    struct Grid {
        float* values;
        int32_t count;
    };
    const Grid grids[] = {{shape_.MACHDB, shape_.NMACH},
                          {shape_.REYDB, shape_.NREY},
                          {shape_.TCDB, shape_.NTC},
                          {shape_.CAMBDB, shape_.NCAMB}};
    for (const Grid& grid : grids)
        if (read_grid(grid.values, grid.count) != Header::Read) return Header::Truncated;
    for (int set = 1; set <= 2; ++set) {
        const Header angles = read_angles(set);
        if (angles != Header::Read) return angles;
    }

    amxum_.AMIN = shape_.ALPHADB[0][0] + kStallAngleMargin;
    amxum_.AMAX = shape_.ALPHADB[shape_.NALPHA[0] - 1][0] - kStallAngleMargin;
    return Header::Read;
}

}  // namespace

int read_polar_header__() {
    switch (read_header()) {
        case Header::Read:
            break;
        case Header::NoData:
            ComputeFailure(0).PrintMessage("../../compute/rdhead", kHeaderReportLine);
            except_ = PROPRUN_COMPUTATION_FAILED;
            break;
        case Header::Corrupt:
            ComputeFailure(1).PrintMessage("../../compute/rdhead", kHeaderReportLine);
            except_ = PROPRUN_COMPUTATION_FAILED;
            break;
        case Header::Truncated:
            ComputeFailure(1).PrintMessage("../../compute/rdhead", kHeaderReportLine);
            ERROR_FILE << "\nPolar file " << POLAR_FILE.path() << " ends inside its header.\n";
            except_ = PROPRUN_POLAR_CORRUPT;
            break;
    }
    return 0;
}
