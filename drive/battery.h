// The battery: N cells in series (and P strings in parallel), each with an
// open-circuit voltage that falls with the charge used (a curve per
// chemistry, or the user's table), an internal resistance and the pack's
// capacity. The terminal (bus) voltage sags with the current:
//   V_bus = Ns E_cell(s) - I R_pack,   R_pack = Ns R_cell / Np,
// s the state of charge (1 full, 0 empty).
#pragma once

#include <utility>
#include <vector>

#include "drive/drive_fault.h"

enum class CellChemistry { LiPo, LiIon, Table };

struct Battery {
    CellChemistry chemistry = CellChemistry::LiPo;
    // Chemistry Table: (state of charge 0..1, cell open-circuit voltage in V)
    // rows in increasing state of charge.
    std::vector<std::pair<double, double>> table;
    double seriesCells = 0;    // Ns, a whole number
    double parallelCells = 1;  // Np, a whole number
    double capacityAh = 0;     // the pack's capacity (Ah)
    double cellResistanceOhm = 0;
};

// The open-circuit voltage of one cell (V) at state of charge `s` (0..1).
double CellOpenCircuitVoltage(const Battery& battery, double s);

// The pack's open-circuit voltage Ns E_cell(s) (V) and resistance (ohm).
double PackOpenCircuitVoltage(const Battery& battery, double s);
double PackResistance(const Battery& battery);

// "lipo", "li-ion" or "table" (for messages and result files).
const char* ChemistryName(CellChemistry chemistry);

DriveFaults CheckBattery(const Battery& battery, const std::string& section = "battery");
