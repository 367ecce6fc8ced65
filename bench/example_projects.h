// Project texts the job benchmarks run: the example projects of the source
// tree, read whole, and the design example widened to n operating points.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace bench_projects {

inline std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of examples/<name>.
inline std::string Example(const std::string& name) {
    return Read(std::string(SKARVEL_SOURCE_DIR) + "/examples/" + name);
}

// The design example with `n` operating points between climb and cruise.
inline std::string DesignProject(int n) {
    std::string text = Example("ga_design.prj");
    const auto begin = text.find("  <140   2400  8000");
    const auto end = text.find("  <tqbfendrecord>", begin);
    std::string rows;
    for (int i = 0; i < n; ++i) {
        const float s = n > 1 ? static_cast<float>(i) / (n - 1) : 0.0f;
        char row[96];
        std::snprintf(row, sizeof row, "  <%.0f  %.0f  %.0f  0  %.0f  1>\n", 85.0f + 55.0f * s,
                      2600.0f - 200.0f * s, 2000.0f + 6000.0f * s, 200.0f - 20.0f * s);
        rows += row;
    }
    text.replace(begin, end - begin, rows);
    return text;
}

}  // namespace bench_projects
