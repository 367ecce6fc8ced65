// The operating point of a whole drive (battery, controller, motor and a
// fixed-pitch propeller at its own blade angle): for a throttle, the RPM
// at which the motor's torque equals the propeller's; for a thrust, a
// shaft power or a torque to hold, the RPM that gives it and the throttle,
// currents and voltages it takes. The propeller is whatever `analyse`
// answers; the searches of all points step together, so that each step is
// one call of `analyse` with every point still searching.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "drive/drive_circuit.h"
#include "drive/rpm_search.h"

// Where the propeller works: flight speed (m/s), standard-atmosphere
// altitude (m) and its temperature deviation (K).
struct DriveFlight {
    double speedMs = 0;
    double altitudeM = 0;
    double isaDeviationK = 0;
};

enum class DriveLoad { Throttle, Thrust, Power, Torque };

struct DrivePointRequest {
    std::string name;
    std::string field;  // for messages: "drive.point[2]"
    DriveFlight flight;
    DriveLoad load = DriveLoad::Throttle;
    double value = 0;         // throttle 0..1, N, W or N m
    double charge = 1;        // the battery's state of charge at the point, 0..1
    bool flightTime = false;  // a thrust point: also the flight time to the reserve
};

// A query of the propeller's analysis and its answer.
struct PropellerQuery {
    DriveFlight flight;
    double rpm = 0;
};
struct PropellerAnswer {
    bool ok = false;
    std::string problem;  // when not ok
    double rpm = 0;       // as analysed
    double thrustN = 0, torqueNm = 0;
    double densityKgM3 = 0;
    std::vector<std::string> warnings;  // the analysis's own, for this point
};
using PropellerAnalysis =
    std::function<std::vector<PropellerAnswer>(const std::vector<PropellerQuery>&)>;

struct DrivePointResult {
    DrivePointRequest request;
    bool solved = false;
    DriveFaults faults;                 // why not solved
    std::vector<std::string> warnings;  // solved, with these remarks
    int analyses = 0;                   // steps of the search: the engine runs it took part in
    double rpm = 0, thrustN = 0, torqueNm = 0, shaftPowerW = 0;
    double throttle = 0;
    double motorCurrentA = 0, motorVoltageV = 0;
    double batteryCurrentA = 0, batteryVoltageV = 0, electricalPowerW = 0;
    std::optional<double> propellerEfficiency;  // T V / P, none in hover
    double motorEfficiency = 0, controllerEfficiency = 0;
    double driveEfficiency = 0;  // T V / P_bus, or in hover the ideal power over P_bus
    double gramsPerWatt = 0;     // thrust in grams-force per watt of battery power
    std::optional<double> flightTimeS, rangeM;
};

// The helical tip Mach number above which no RPM is tried.
constexpr double kDriveTipMachLimit = 1.0;

// Solves every request; `reserve` (0..1) is the charge left at the end of
// a flight. Faults of the drive itself are answered by CheckDrive.
std::vector<DrivePointResult> SolveDrivePoints(const ElectricDrive& drive, double diameterM,
                                               const std::vector<DrivePointRequest>& requests,
                                               double reserve, const PropellerAnalysis& analyse);

// The faults of the requests' own values (throttle, loads, charge).
DriveFaults CheckDrivePointRequest(const DrivePointRequest& request);
