#include "drive/battery.h"

#include <algorithm>
#include <cmath>

namespace {

// A polymer lithium-ion (LiPo) cell: Chen and Rincon-Mora, "Accurate
// electrical battery model capable of predicting runtime and I-V
// performance", IEEE Trans. Energy Conversion 21(2), 2006, its fitted
// open-circuit voltage of a polymer cell:
//   V_oc(SOC) = -1.031 e^(-35 SOC) + 3.685 + 0.2156 SOC - 0.1178 SOC^2 + 0.3201 SOC^3  (V).
double LiPoCellVoltage(double s) {
    return -1.031 * std::exp(-35 * s) + 3.685 + 0.2156 * s - 0.1178 * s * s + 0.3201 * s * s * s;
}

// A lithium-ion cell: Tremblay, Dessaint and Dekkiche, "A Generic Battery
// Model for the Dynamic Simulation of Hybrid Electric Vehicles", IEEE VPPC
// 2007, eq. (1) without its resistive term, E = E0 - K Q/(Q - it) +
// A exp(-B it), with its Li-ion parameters for a cell of Q = 1 Ah (E0 3.7348 V,
// K 0.00876 V, A 0.468 V, B 3.5294 1/Ah); it = (1 - s) Q is the charge used.
// Held at s = 0.02 below: the term K Q/(Q - it) grows without bound at empty.
double LiIonCellVoltage(double s) {
    const double used = 1 - std::max(s, 0.02);
    return 3.7348 - 0.00876 / (1 - used) + 0.468 * std::exp(-3.5294 * used);
}

double TableVoltage(const std::vector<std::pair<double, double>>& table, double s) {
    if (table.empty()) return 0;
    if (s <= table.front().first) return table.front().second;
    if (s >= table.back().first) return table.back().second;
    for (std::size_t i = 1; i < table.size(); ++i)
        if (s <= table[i].first) {
            const auto& a = table[i - 1];
            const auto& b = table[i];
            return a.second + (b.second - a.second) * (s - a.first) / (b.first - a.first);
        }
    return table.back().second;
}

bool IsWholeNumber(double value) { return std::isfinite(value) && value == std::floor(value); }

}  // namespace

double CellOpenCircuitVoltage(const Battery& battery, double s) {
    switch (battery.chemistry) {
        case CellChemistry::LiPo:
            return LiPoCellVoltage(std::clamp(s, 0.0, 1.0));
        case CellChemistry::LiIon:
            return LiIonCellVoltage(std::clamp(s, 0.0, 1.0));
        case CellChemistry::Table:
            return TableVoltage(battery.table, s);
    }
    return 0;
}

double PackOpenCircuitVoltage(const Battery& battery, double s) {
    return battery.seriesCells * CellOpenCircuitVoltage(battery, s);
}

double PackResistance(const Battery& battery) {
    return battery.seriesCells * battery.cellResistanceOhm / battery.parallelCells;
}

const char* ChemistryName(CellChemistry chemistry) {
    switch (chemistry) {
        case CellChemistry::LiPo:
            return "lipo";
        case CellChemistry::LiIon:
            return "li-ion";
        case CellChemistry::Table:
            return "table";
    }
    return "";
}

DriveFaults CheckBattery(const Battery& battery, const std::string& section) {
    DriveFaults faults;
    if (!(IsWholeNumber(battery.seriesCells) && battery.seriesCells >= 1))
        faults.push_back({section + ".cells", DriveNumberText(battery.seriesCells),
                          "must be a whole number of at least 1"});
    if (!(IsWholeNumber(battery.parallelCells) && battery.parallelCells >= 1))
        faults.push_back({section + ".parallel", DriveNumberText(battery.parallelCells),
                          "must be a whole number of at least 1"});
    RequirePositive(faults, section + ".capacity", battery.capacityAh);
    if (!(std::isfinite(battery.cellResistanceOhm) && battery.cellResistanceOhm >= 0))
        faults.push_back({section + ".cell_resistance", DriveNumberText(battery.cellResistanceOhm),
                          "may not be negative"});
    if (battery.chemistry == CellChemistry::Table) {
        const auto& t = battery.table;
        if (t.size() < 2)
            faults.push_back({section + ".table", std::to_string(t.size()) + " rows",
                              "needs at least two rows [state_of_charge, cell_voltage]"});
        for (std::size_t i = 0; i < t.size(); ++i) {
            const std::string row = section + ".table[" + std::to_string(i + 1) + "]";
            if (!(t[i].first >= 0 && t[i].first <= 1))
                faults.push_back({row, DriveNumberText(t[i].first),
                                  "the state of charge must lie between 0 and 1"});
            if (!(std::isfinite(t[i].second) && t[i].second > 0))
                faults.push_back(
                    {row, DriveNumberText(t[i].second), "the cell voltage must be above 0"});
            if (i > 0 && !(t[i].first > t[i - 1].first))
                faults.push_back({row, DriveNumberText(t[i].first),
                                  "the states of charge must increase from row to row"});
        }
    }
    return faults;
}
