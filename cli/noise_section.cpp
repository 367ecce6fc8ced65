#include "cli/noise_section.h"

#include <cstdlib>

#include "cli/unit_text.h"
#include "noise/noise_checks.h"

namespace {

// The text of `v` as the file writes it.
std::string Written(const toml::value& v) {
    const toml::source_location loc = v.location();
    const std::string& line = loc.line_str();
    if (loc.column() < 1 || loc.column() - 1 >= line.size()) return "";
    return line.substr(loc.column() - 1, loc.region());
}

class NoiseReader {
public:
    explicit NoiseReader(std::vector<ProjectFault>& faults) : faults_(faults) {}

    void Fault(const std::string& field, const toml::value& at, const std::string& value,
               const std::string& rule) {
        faults_.push_back({field, static_cast<int>(at.location().line()), value, rule});
    }

    static const toml::value* Get(const toml::value& table, const std::string& key) {
        const auto& t = table.as_table();
        const auto it = t.find(key);
        return it == t.end() ? nullptr : &it->second;
    }

    // A value of kind `q` ("10 m", "90 deg"; a bare number in the natural
    // unit of angles) in SI (m, deg).
    bool Measure(const toml::value& v, const std::string& field, Quantity q, const char* example,
                 double& out) {
        std::string text, number, unit;
        if (v.is_integer()) {
            text = std::to_string(v.as_integer());
        } else if (v.is_floating()) {
            text = NumberText(v.as_floating());
        } else if (v.is_string()) {
            text = v.as_string().str;
        } else {
            Fault(field, v, Written(v),
                  std::string("must be a value with its unit in double quotes, such as \"") +
                      example + "\"");
            return false;
        }
        UnitChoice choice;
        if (!SplitQuantity(text, number, unit) || !FindUnit(q, unit, choice)) {
            Fault(field, v, Written(v),
                  std::string("must be a number followed by its unit, such as \"") + example +
                      "\" (units: " + AcceptedUnits(q) + ")");
            return false;
        }
        const double factor = SiFactor(q, choice.listIndex);
        out = std::strtod(number.c_str(), nullptr) * choice.scale * (factor > 0 ? factor : 1);
        return true;
    }

    // The findings of the method's range, with the value as written.
    void Add(const std::vector<NoiseFinding>& found, const toml::value& at) {
        for (const NoiseFinding& f : found)
            if (f.error) Fault(f.field, at, Written(at), f.rule);
    }

private:
    std::vector<ProjectFault>& faults_;
};

}  // namespace

void ReadNoiseSection(const toml::value& section, double diameter, NoiseRequest& request,
                      std::vector<ProjectFault>& faults) {
    NoiseReader r(faults);
    request = NoiseRequest();
    if (!section.is_table()) {
        r.Fault("noise", section, Written(section), "must be a section ([noise])");
        return;
    }
    for (const auto& entry : section.as_table())
        if (entry.first != "observers" && entry.first != "harmonics" &&
            entry.first != "directivity_distance")
            r.Fault("noise." + entry.first, entry.second, Written(entry.second),
                    "unknown field; [noise] takes observers, harmonics, directivity_distance");

    if (const toml::value* h = NoiseReader::Get(section, "harmonics")) {
        double count = 0;
        if (h->is_integer())
            count = static_cast<double>(h->as_integer());
        else if (h->is_floating())
            count = h->as_floating();
        else
            count = -1;
        const auto found = CheckNoiseHarmonics(count, "noise.harmonics");
        r.Add(found, *h);
        if (found.empty()) request.harmonics = static_cast<int>(count);
    }

    const toml::value* observers = NoiseReader::Get(section, "observers");
    if (observers == nullptr) {
        faults.push_back({"noise.observers", static_cast<int>(section.location().line()), "",
                          "missing: give the observers as [ { distance = \"10 m\", angle = \"90 "
                          "deg\" }, ... ]"});
        return;
    }
    if (!observers->is_array() || observers->as_array().empty()) {
        r.Fault("noise.observers", *observers, Written(*observers),
                "must be a list of at least one { distance = \"10 m\", angle = \"90 deg\" }");
        return;
    }
    int index = 0;
    for (const toml::value& o : observers->as_array()) {
        const std::string field = "noise.observers[" + std::to_string(++index) + "]";
        if (!o.is_table()) {
            r.Fault(field, o, Written(o),
                    "must be a table { distance = \"10 m\", angle = \"90 deg\" }");
            continue;
        }
        for (const auto& entry : o.as_table())
            if (entry.first != "distance" && entry.first != "angle")
                r.Fault(field + "." + entry.first, entry.second, Written(entry.second),
                        "unknown field; an observer takes distance and angle");
        const toml::value* distance = NoiseReader::Get(o, "distance");
        const toml::value* angle = NoiseReader::Get(o, "angle");
        if (distance == nullptr || angle == nullptr) {
            r.Fault(field, o, Written(o),
                    std::string("missing its ") + (distance == nullptr ? "distance" : "angle") +
                        ": give both, as { distance = \"10 m\", angle = \"90 deg\" }");
            continue;
        }
        Observer observer;
        if (!r.Measure(*distance, field + ".distance", Quantity::Length, "10 m",
                       observer.distance) ||
            !r.Measure(*angle, field + ".angle", Quantity::BladeAngle, "90 deg", observer.angleDeg))
            continue;
        const auto found = CheckNoiseObserver(observer, diameter, field);
        bool refused = false;
        for (const NoiseFinding& f : found) {
            if (!f.error) continue;
            const bool ofDistance = f.field == field + ".distance";
            r.Fault(f.field, ofDistance ? *distance : *angle,
                    Written(ofDistance ? *distance : *angle), f.rule);
            refused = true;
        }
        if (refused) continue;
        request.observers.push_back(observer);
        request.fields.push_back(field);
    }
    request.directivityDistance =
        request.observers.empty() ? 0 : request.observers.front().distance;
    if (const toml::value* d = NoiseReader::Get(section, "directivity_distance")) {
        double distance = 0;
        if (r.Measure(*d, "noise.directivity_distance", Quantity::Length, "10 m", distance)) {
            bool refused = false;
            for (const NoiseFinding& f :
                 CheckNoiseObserver({distance, 90}, diameter, "noise.directivity"))
                if (f.error) {
                    r.Fault("noise.directivity_distance", *d, Written(*d), f.rule);
                    refused = true;
                }
            if (!refused) request.directivityDistance = distance;
        }
    }
}
