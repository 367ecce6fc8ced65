#include "cli/project_text.h"

#include <cstdlib>
#include <sstream>

namespace {

constexpr int kShortFieldChars = 29;
constexpr int kRecordChars = 254;
constexpr int kTableWordChars = 30;
constexpr int kTableRows = 30;
constexpr int kMaxGap = 256;

// The values of a project text in order, each with the line it starts on.
class ValueCursor {
public:
    explicit ValueCursor(const std::string& text) : text_(text) {}

    // The next value; false (with `problem`) when the text ends before it
    // or breaks a rule of the layout. `what` names the value for the message.
    bool Next(const std::string& what, std::size_t limit, std::string& value,
              std::string& problem) {
        const std::size_t open = text_.find('<', pos_);
        if (open == std::string::npos) {
            problem = "line " + std::to_string(line_) + ": the text ends before " + what;
            return false;
        }
        if (open - pos_ >= kMaxGap) {
            problem = "line " + std::to_string(LineAt(open)) + ": " + std::to_string(open - pos_) +
                      " characters stand before " + what +
                      " (at most 255 may stand between values)";
            return false;
        }
        const std::size_t close = text_.find('>', open + 1);
        if (close == std::string::npos) {
            problem = "line " + std::to_string(LineAt(open)) + ": " + what + " has no closing '>'";
            return false;
        }
        valueLine_ = LineAt(open);
        value = text_.substr(open + 1, close - open - 1);
        line_ = LineAt(close);
        pos_ = close + 1;
        if (limit > 0 && value.size() > limit) {
            problem = "line " + std::to_string(valueLine_) + ": " + what + " \"" + value +
                      "\" has " + std::to_string(value.size()) + " characters (at most " +
                      std::to_string(limit) + ")";
            return false;
        }
        return true;
    }

    int valueLine() const { return valueLine_; }

    // The label after the last value up to the end of its line, trimmed.
    std::string TrailingLabel() const {
        const std::size_t end = text_.find('\n', pos_);
        std::string label = text_.substr(pos_, end == std::string::npos ? end : end - pos_);
        const auto first = label.find_first_not_of(" \t\r");
        if (first == std::string::npos) return "";
        return label.substr(first, label.find_last_not_of(" \t\r") - first + 1);
    }

private:
    int LineAt(std::size_t at) {
        for (; counted_ < at && counted_ < text_.size(); ++counted_)
            if (text_[counted_] == '\n') ++countedLine_;
        return countedLine_;
    }

    const std::string& text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int valueLine_ = 1;
    std::size_t counted_ = 0;
    int countedLine_ = 1;
};

std::vector<std::string> Words(const std::string& record) {
    std::istringstream in(record);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

bool IsAtmosphereCode(const std::string& value) {
    const std::vector<std::string> w = Words(value);
    return w.size() == 1 && (w[0] == "0" || w[0] == "1");
}

bool IsEndRecord(const std::string& record) { return !record.empty() && record[0] == 't'; }

bool ReadBasic(ValueCursor& c, const std::string& job, BasicDataValues& b, std::string& problem) {
    struct Field {
        const char* name;
        std::string* value;
        std::size_t limit;
    } fields[] = {{"atmosphere", &b.atmosphere, kShortFieldChars},
                  {"title", &b.title, 0},
                  {"designer", &b.designer, 0},
                  {"project", &b.project, 0},
                  {"polar database", &b.polarDatabase, 0},
                  {"hub ratio", &b.hubRatio, kShortFieldChars},
                  {"tip diameter", &b.diameter, kShortFieldChars},
                  {"minimum thickness", &b.minThickness, kShortFieldChars},
                  {"activity factor", &b.activityFactor, kShortFieldChars},
                  {"blade number", &b.blades, kShortFieldChars},
                  {"resolution", &b.resolution, kShortFieldChars},
                  {"diameter unit", &b.diameterUnit, kShortFieldChars},
                  {"thickness unit", &b.thicknessUnit, kShortFieldChars}};
    for (const Field& f : fields)
        if (!c.Next("the " + job + " basic data's " + f.name, f.limit, *f.value, problem))
            return false;
        else if (f.value == &b.atmosphere && !IsAtmosphereCode(b.atmosphere)) {
            // The library takes every code but 0 as given gas properties.
            problem = "line " + std::to_string(c.valueLine()) + ": the " + job +
                      " basic data's atmosphere \"" + b.atmosphere +
                      "\": must be 0 (standard atmosphere) or 1 (given gas properties)";
            return false;
        }
    std::string end;
    return c.Next("the end of the " + job + " basic data", kShortFieldChars, end, problem);
}

// Reads table records up to the end record; each must have `words` words.
bool ReadTable(ValueCursor& c, const std::string& table, std::size_t words,
               std::vector<std::vector<std::string>>& rows, std::vector<std::string>* names,
               std::string& problem) {
    for (;;) {
        const std::string what = table + " record " + std::to_string(rows.size() + 1);
        std::string record;
        if (!c.Next(what, kRecordChars, record, problem)) return false;
        if (IsEndRecord(record)) return true;
        const std::string where = "line " + std::to_string(c.valueLine()) + ": " + what;
        if (rows.size() == kTableRows) {
            problem = where + ": a table holds at most 30 records";
            return false;
        }
        std::vector<std::string> w = Words(record);
        if (w.size() != words) {
            problem = where + " \"" + record + "\" has " + std::to_string(w.size()) +
                      " words, the table takes " + std::to_string(words);
            return false;
        }
        for (const std::string& word : w)
            if (word.size() > kTableWordChars) {
                problem = where + ": the word \"" + word + "\" is longer than 30 characters";
                return false;
            }
        rows.push_back(w);
        if (names != nullptr) names->push_back(c.TrailingLabel());
    }
}

bool ReadUnits(ValueCursor& c, const std::string& table, int count, std::vector<std::string>& units,
               std::string& problem) {
    units.assign(count, "0");
    for (int i = 0; i < count; ++i)
        if (!c.Next(table + " unit selection " + std::to_string(i + 1), kShortFieldChars, units[i],
                    problem))
            return false;
    std::string ignored;
    return c.Next("the end of " + table + " units", 0, ignored, problem);
}

bool ReadPoints(ValueCursor& c, const std::string& table, bool gas, PointTableValues& t,
                std::string& problem) {
    return ReadTable(c, table, gas ? kGasPointWords : kStandardPointWords, t.rows, &t.names,
                     problem) &&
           ReadUnits(c, table, gas ? kGasPointUnits : kStandardPointUnits, t.units, problem);
}

template <std::size_t N>
bool ReadFixedTable(ValueCursor& c, const std::string& table,
                    std::vector<std::array<std::string, N>>& out, std::string& problem) {
    std::vector<std::vector<std::string>> rows;
    if (!ReadTable(c, table, N, rows, nullptr, problem)) return false;
    for (const auto& r : rows) {
        std::array<std::string, N> a;
        for (std::size_t i = 0; i < N; ++i) a[i] = r[i];
        out.push_back(a);
    }
    return true;
}

// A map block; false with an empty `problem` when its record ends the maps.
bool ReadMap(ValueCursor& c, const std::string& name, MapValues& m, std::string& problem) {
    std::string record;
    if (!c.Next("the " + name + " map record", kRecordChars, record, problem)) return false;
    if (record.size() < 2) return false;
    const std::vector<std::string> w = Words(record);
    if (w.size() != m.words.size()) {
        problem = "line " + std::to_string(c.valueLine()) + ": the " + name + " map record \"" +
                  record + "\" has " + std::to_string(w.size()) + " words, a map takes 9";
        return false;
    }
    for (std::size_t i = 0; i < w.size(); ++i) m.words[i] = w[i];
    // The engine's sweep holds at most 40 advance ratios and 99 loads.
    const struct {
        std::size_t word;
        const char* name;
        double most;
    } counts[] = {{3, "number of advance ratios", kMapAdvanceRatiosMost},
                  {6, "number of loads", kMapLoadsMost}};
    for (const auto& count : counts)
        if (std::strtod(w[count.word].c_str(), nullptr) > count.most) {
            problem = "line " + std::to_string(c.valueLine()) + ": the " + name + " map's " +
                      count.name + " \"" + w[count.word] + "\": must be a whole number from 1 to " +
                      std::to_string(static_cast<int>(count.most));
            return false;
        }
    for (std::size_t u = 0; u < m.units.size(); ++u)
        if (!c.Next("the " + name + " map's unit selection " + std::to_string(u + 1),
                    kShortFieldChars, m.units[u], problem))
            return false;
    if (!c.Next("the " + name + " map's report mode", kShortFieldChars, m.report, problem))
        return false;
    m.given = true;
    return true;
}

// Writing ------------------------------------------------------------------

const char* const kSpeedUnits[] = {"knots", "mi/hr", "km/h", "metr/s", "Ft/s", "J"};
const char* const kLoadUnits[] = {"SHP",    "KWatts", "ft-lbs", "lbs",    "N",
                                  "N-metr", "Ct",     "Cp",     "BETA_75"};
const char* const kMapLoadUnits[] = {"Ct", "Cp", "BETA_75"};
const char* const kTemperatureUnits[] = {"ISA + C", "ISA + F", "deg C",
                                         "deg F",   "Rankin",  "Kelvin"};
const char* const kAltitudeUnits[] = {"Ft", "metr"};
const char* const kRpmUnits[] = {"RPM", "J"};
const char* const kLengthUnits[] = {"Ft", "metr", "inch", "cm"};

template <std::size_t N>
std::string Label(const char* const (&list)[N], const std::string& index) {
    char* end = nullptr;
    const long i = std::strtol(index.c_str(), &end, 10);
    if (end == index.c_str() || i < 0 || i >= static_cast<long>(N)) return "?";
    return list[i];
}

std::string Unit(const std::vector<std::string>& units, std::size_t i) {
    return i < units.size() ? units[i] : "0";
}

void WriteBasic(std::ostream& out, const std::string& job, const BasicDataValues& b) {
    out << "======== " << job << ": basic data ========\n"
        << "atmosphere (0 standard, 1 gas properties) .. <" << b.atmosphere << ">\n"
        << "title ...................................... <" << b.title << ">\n"
        << "designer ................................... <" << b.designer << ">\n"
        << "project .................................... <" << b.project << ">\n"
        << "polar database ............................. <" << b.polarDatabase << ">\n"
        << "hub / tip diameter ratio ................... <" << b.hubRatio << ">\n"
        << "tip diameter ............................... <" << b.diameter << ">\n"
        << "minimum blade thickness .................... <" << b.minThickness << ">\n"
        << "activity factor ............................ <" << b.activityFactor << ">\n"
        << "number of blades ........................... <" << b.blades << ">\n"
        << "resolution (0 coarse, 1 normal, 2 fine) .... <" << b.resolution << ">\n"
        << "diameter unit (" << b.diameterUnit << " = " << Label(kLengthUnits, b.diameterUnit)
        << ") ................... <" << b.diameterUnit << ">\n"
        << "thickness unit (" << b.thicknessUnit << " = " << Label(kLengthUnits, b.thicknessUnit)
        << ") .................. <" << b.thicknessUnit << ">\n"
        << "end of basic data .......................... <tqbfendrecord>\n\n";
}

void WriteRows(std::ostream& out, const std::vector<std::vector<std::string>>& rows,
               const std::vector<std::string>* names) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out << "  <";
        for (std::size_t w = 0; w < rows[i].size(); ++w) out << (w ? "  " : "") << rows[i][w];
        out << ">";
        if (names != nullptr && i < names->size() && !(*names)[i].empty())
            out << "   " << (*names)[i];
        out << "\n";
    }
    out << "  <tqbfendrecord>\n";
}

void WritePoints(std::ostream& out, const std::string& job, const PointTableValues& standard,
                 const PointTableValues& gas) {
    const auto& s = standard.units;
    out << job << " operating points, standard atmosphere:\n"
        << "  speed  RPM  altitude  temperature  load  weight\n";
    WriteRows(out, standard.rows, &standard.names);
    out << "units: speed <" << Unit(s, 0) << "> " << Label(kSpeedUnits, Unit(s, 0)) << ", load <"
        << Unit(s, 1) << "> " << Label(kLoadUnits, Unit(s, 1)) << ", temperature <" << Unit(s, 2)
        << "> " << Label(kTemperatureUnits, Unit(s, 2)) << ",\n       altitude <" << Unit(s, 3)
        << "> " << Label(kAltitudeUnits, Unit(s, 3)) << ", rotational speed <" << Unit(s, 4) << "> "
        << Label(kRpmUnits, Unit(s, 4)) << "\nend of units <tqbfendrecord>\n\n";
    const auto& g = gas.units;
    out << job << " operating points, given gas properties:\n"
        << "  speed  RPM  density  kinematic-viscosity  speed-of-sound  load  weight\n";
    WriteRows(out, gas.rows, &gas.names);
    out << "units: speed <" << Unit(g, 0) << "> " << Label(kSpeedUnits, Unit(g, 0)) << ", load <"
        << Unit(g, 1) << "> " << Label(kLoadUnits, Unit(g, 1)) << ", speed of sound <" << Unit(g, 2)
        << "> " << Label(kSpeedUnits, Unit(g, 2)) << ",\n       unused <" << Unit(g, 3) << "> <"
        << Unit(g, 4) << ">, rotational speed <" << Unit(g, 5) << "> "
        << Label(kRpmUnits, Unit(g, 5)) << "\nend of units <tqbfendrecord>\n\n";
}

template <std::size_t N>
std::vector<std::vector<std::string>> Rows(const std::vector<std::array<std::string, N>>& t) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& a : t) rows.emplace_back(a.begin(), a.end());
    return rows;
}

void WriteMap(std::ostream& out, const MapValues& m, bool constantRpm) {
    out << (constantRpm ? "map at constant RPM: RPM, speed from, speed to,"
                        : "map at constant speed: speed, RPM from, RPM to,")
        << " number of J, load from, load to,\nnumber of loads, altitude, temperature\n  <";
    if (m.given) {
        for (std::size_t w = 0; w < m.words.size(); ++w) out << (w ? " " : "") << m.words[w];
    } else {
        // No map: a record of zeros keeps the layout; the library refuses
        // to run it.
        out << "0 0 0 0 0 0 0 0 0";
    }
    const auto& u = m.units;
    out << ">\nunits: speed <" << u[0] << "> " << Label(kSpeedUnits, u[0]) << ", load <" << u[1]
        << "> " << Label(kMapLoadUnits, u[1]) << ", temperature <" << u[2] << "> "
        << Label(kTemperatureUnits, u[2]) << ", altitude <" << u[3] << "> "
        << Label(kAltitudeUnits, u[3]) << ",\n       rotational speed <" << u[4] << "> "
        << Label(kRpmUnits, u[4]) << ";  report mode (0 reduced, 1 full) <" << m.report << ">\n\n";
}

}  // namespace

bool ReadProjectText(const std::string& text, ProjectValues& v, std::string& problem) {
    v = ProjectValues();
    ValueCursor c(text);
    problem.clear();
    if (!c.Next("the version", 0, v.version, problem)) return false;
    if (!ReadBasic(c, "design", v.design, problem)) return false;
    if (!ReadFixedTable(c, "the radial design table", v.radial, problem)) return false;
    if (!ReadPoints(c, "the design points (standard atmosphere)", false, v.designStandard, problem))
        return false;
    if (!ReadPoints(c, "the design points (gas properties)", true, v.designGas, problem))
        return false;
    if (!ReadBasic(c, "performance", v.performance, problem)) return false;
    if (!ReadFixedTable(c, "the blade geometry", v.blade, problem)) return false;
    if (!ReadPoints(c, "the performance points (standard atmosphere)", false, v.performanceStandard,
                    problem))
        return false;
    if (!ReadPoints(c, "the performance points (gas properties)", true, v.performanceGas, problem))
        return false;
    if (!ReadMap(c, "constant-RPM", v.maps[kConstantRpmMap], problem)) return problem.empty();
    if (!ReadMap(c, "constant-speed", v.maps[kConstantSpeedMap], problem)) return problem.empty();
    return true;
}

std::string WriteProjectText(const ProjectValues& v) {
    std::ostringstream out;
    out << "Propeller project (values stand between angle brackets; everything else is a "
           "label)\n\n"
        << "project version ............................ <" << v.version << ">\n\n";
    WriteBasic(out, "DESIGN", v.design);
    out << "radial design data: r/R  t/D  axial-inflow  loading  design-CL\n";
    WriteRows(out, Rows(v.radial), nullptr);
    out << "\n";
    WritePoints(out, "design", v.designStandard, v.designGas);
    WriteBasic(out, "PERFORMANCE", v.performance);
    out << "blade geometry: r/R  chord/D  camber  t/c  twist(deg)  axial-inflow\n";
    WriteRows(out, Rows(v.blade), nullptr);
    out << "\n";
    WritePoints(out, "performance", v.performanceStandard, v.performanceGas);
    out << "======== PERFORMANCE MAPS ========\n";
    WriteMap(out, v.maps[kConstantRpmMap], true);
    WriteMap(out, v.maps[kConstantSpeedMap], false);
    return out.str();
}
