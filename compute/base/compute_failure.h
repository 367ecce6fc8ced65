// The messages of the polar loader's failures. Unlike the host's notices
// they go to the engine's error file (ERROR_FILE), where the user looks
// after a failed run.
#pragma once

#include <cstdint>

// A failure of the polar file header, by code: 0 no polar data, 1 corrupt
// or non-binary file, 2 polar dimension exceeded, 3 too many angles; any
// other code is unclassified.
class ComputeFailure {
public:
    explicit ComputeFailure(int32_t c = 0) : code(c) {}
    // Writes the code's message, then " At file:<file>; line:<line>" into
    // the error file, with no line end after it.
    void PrintMessage(const char* file, int line) const;
    int32_t code;
};
