#include "compute/fns_prop.h"

#include <string>

#include "compute/base/deck_reader.h"
#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/base/engine_status.h"

namespace {

const char kRecordError[] = " ERROR IN INPUT AT RECORD :  ";

// Index of `word` among the `count` accepted words, or -1.
int FindWord(const std::string& word, const char* const* accepted, int count) {
    for (int i = 0; i < count; ++i)
        if (word == accepted[i]) return i;
    return -1;
}

void Refuse(const std::string& word, const std::string& expected) {
    OUTPUT_FILE << kRecordError << word << expected;
    except_ = PROPRUN_COMPUTATION_FAILED;
}

// An advance-ratio value of a dimensional sweep is an RPM; it becomes
// speed / (n * diameter * constant) with n = rpm / 60. A zero stays zero (a
// zero step of a single-point sweep must not become infinite).
float RpmToAdvanceRatio(float rpm, float speed, float diameter, float constant) {
    if (rpm == 0.0f) return 0.0f;
    const float n = rpm / kSecondsPerMinute;
    return speed / (n * diameter * constant);
}

bool CheckCounts(const OperatingBlock& block) {
    if (block.advanceCount > kMaxAdvanceRatios || block.loadCount > kMaxLoads) {
        OUTPUT_FILE << "\n\nNumber of advance ratios must be less than " << kMaxAdvanceRatios
                    << "\n and number of CP's (or blade angle) must be less than " << kMaxLoads;
        except_ = PROPRUN_COMPUTATION_FAILED;
        return false;
    }
    if (block.advanceCount < 1 || block.loadCount < 1) {
        OUTPUT_FILE << "\n\nNumber of advance ratios (" << block.advanceCount
                    << ") and number of loads (" << block.loadCount << ") must be at least 1";
        except_ = PROPRUN_COMPUTATION_FAILED;
        return false;
    }
    return true;
}

// The four words of the block (report mode, temperature unit, unit system,
// load scale and kind); false (refused) on a word not accepted.
bool ReadBlockWords(const char* const* reportWords, const char* const* scaleWords,
                    const char* const* loadWords, OperatingBlock* block) {
    OperatingBlock& b = *block;
    if (!ReadDeckWord(&b.reportWord, "the report mode of an operating-point block")) return false;
    b.reportIndex = FindWord(b.reportWord, reportWords, 2);
    if (b.reportIndex < 0) {
        Refuse(b.reportWord, std::string("\n          EXPECTED : ") + reportWords[0] + "   OR   " +
                                 reportWords[1]);
        return false;
    }

    if (!ReadDeckWord(&b.temperatureUnit, "the temperature unit of an operating-point block"))
        return false;
    const char unit = b.temperatureUnit[0];
    if (unit != 'C' && unit != 'F' && unit != 'K') {
        Refuse(b.temperatureUnit, "\n     EXPECTED : F  OR  C  OR K   ");
        return false;
    }

    if (!ReadDeckWord(&b.unitSystem, "the unit system of an operating-point block")) return false;
    if (b.unitSystem != "SI" && b.unitSystem != "IM") {
        Refuse(b.unitSystem, "\n          EXPECTED : IM   or   SI ");
        return false;
    }

    if (!ReadDeckWord(&b.scaleWord, "the load scale of an operating-point block")) return false;
    const int scaleIndex = FindWord(b.scaleWord, scaleWords, 2);
    if (scaleIndex < 0) {
        Refuse(b.scaleWord,
               std::string("\n          EXPECTED :") + scaleWords[0] + "  OR  " + scaleWords[1]);
        return false;
    }
    b.dimensional = scaleIndex == 1;

    if (!ReadDeckWord(&b.loadWord, "the load kind of an operating-point block")) return false;
    b.loadIndex = FindWord(b.loadWord, loadWords, 3);
    if (b.loadIndex < 0) {
        Refuse(b.loadWord, std::string("\n          EXPECTED : ") + loadWords[0] + "   OR   " +
                               loadWords[1] + "   OR   " + loadWords[2]);
        return false;
    }
    return true;
}

// The flow record, converted to SI units (temperature in K, altitude in
// feet as the atmosphere takes it).
bool ReadBlockFlow(OperatingBlock* block) {
    OperatingBlock& b = *block;
    if (!ReadDeckFloat(&b.speed, "the forward speed of an operating-point block") ||
        !ReadDeckFloat(&b.diameter, "the diameter of an operating-point block") ||
        !ReadDeckFloat(&b.temperature, "the temperature of an operating-point block") ||
        !ReadDeckFloat(&b.altitude, "the altitude of an operating-point block") ||
        !ReadDeckFloat(&b.density, "the density of an operating-point block") ||
        !ReadDeckFloat(&b.soundSpeed, "the speed of sound of an operating-point block") ||
        !ReadDeckFloat(&b.kinematicViscosity,
                       "the kinematic viscosity of an operating-point block"))
        return false;
    if (b.temperatureUnit[0] == 'F') {
        b.temperatureFactor = kKelvinPerRankineOfDecks;
        b.temperature *= b.temperatureFactor;
    }
    if (b.unitSystem == "SI") {
        b.altitudeFactor = kFeetPerMetre;
        b.altitude *= b.altitudeFactor;
    } else {
        b.diameterFactor = 1.0f / kFeetPerMetre;
        b.diameter /= kFeetPerMetre;
        b.speedFactor = kMetresPerSecondPerKnot;
        b.speed *= b.speedFactor;
    }
    return true;
}

// The advance-ratio sweep, divided by `constant` (given as RPM in a
// dimensional block).
bool ReadBlockSweep(float constant, OperatingBlock* block) {
    OperatingBlock& b = *block;
    if (!ReadDeckFloat(&b.advanceStart, "the first advance ratio of an operating-point block") ||
        !ReadDeckFloat(&b.advanceStep, "the advance-ratio step of an operating-point block") ||
        !ReadDeckInt(&b.advanceCount, "the advance-ratio count of an operating-point block"))
        return false;
    if (b.dimensional) {
        b.advanceStart = RpmToAdvanceRatio(b.advanceStart, b.speed, b.diameter, constant);
        b.advanceStep = RpmToAdvanceRatio(b.advanceStep, b.speed, b.diameter, constant);
    } else {
        b.advanceStart /= constant;
        b.advanceStep /= constant;
    }
    return true;
}

// The load list and the block separator; the loads in SI units and scaled
// by `factor`.
bool ReadBlockLoads(float factor, OperatingBlock* block) {
    OperatingBlock& b = *block;
    if (!ReadDeckFloat(&b.loadStart, "the first load of an operating-point block") ||
        !ReadDeckFloat(&b.loadStep, "the load step of an operating-point block") ||
        !ReadDeckInt(&b.loadCount, "the load count of an operating-point block"))
        return false;
    int separator = 0;
    if (!ReadDeckInt(&separator, "the block separator of an operating-point block")) return false;
    if (separator != 88888 && separator != 99999) {
        Refuse(std::to_string(separator), "\n          EXPECTED : 88888   or   99999");
        return false;
    }
    b.anotherBlock = separator == 88888 ? 1 : 0;
    if (!CheckCounts(b)) return false;

    // Dimensional imperial loads are pounds or horsepower: both the start and
    // the step become newtons or watts, so that the whole list is converted.
    if (b.loadWord != "ANGLE" && b.dimensional && b.unitSystem != "SI") {
        const float toSi = b.loadWord == "THRUST" ? kNewtonsPerPoundForce : kWattsPerHorsepower;
        b.loadStart *= toSi;
        b.loadStep *= toSi;
    }
    for (int k = 0; k < b.loadCount; ++k) {
        b.loads[k] = b.loadStart + static_cast<float>(k) * b.loadStep;
        b.scaledLoads[k] = factor * b.loads[k];
    }
    return true;
}

}  // namespace

int getInputs(const char* const* reportWords, const char* const* scaleWords,
              const char* const* loadWords, float* constant, float* factor, OperatingBlock* block) {
    *block = OperatingBlock();
    if (ReadBlockWords(reportWords, scaleWords, loadWords, block) && ReadBlockFlow(block) &&
        ReadBlockSweep(*constant, block))
        ReadBlockLoads(*factor, block);
    return 0;
}
