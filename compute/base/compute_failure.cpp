#include "compute/base/compute_failure.h"

#include "compute/base/engine_state.h"

void ComputeFailure::PrintMessage(const char* file, int line) const {
    switch (code) {
        case 0:
            ERROR_FILE << "NO POLAR DATA AVAILABLE ... CAN'T PROCEED FURTHER.";
            break;
        case 1:
            ERROR_FILE << "CORRUPT OR NON-BINARY FILE SPECIFIED. THIS ERROR"
                       << "\nCAN ALSO BE CAUSED BY SPECIFYING VALUES OF GREATER"
                       << "\nTHAN 1024 FOR NUMBER OF TBYC,MACH,REY,CAMB VALUES";
            break;
        case 2:
            ERROR_FILE << "POLAR DIMENSION EXCEEDED.";
            break;
        case 3:
            ERROR_FILE << "NUM ALPHA EXCEEDED.";
            break;
        default:
            ERROR_FILE << "UNCLASSIFIED FAILURE.";
            break;
    }
    ERROR_FILE << " At file:" << (file ? file : "") << "; line:" << line;
}
