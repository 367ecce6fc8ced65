// The status codes the engine leaves in except_ and Proprun returns.
#pragma once

// Status codes of Proprun (other engine parts add 4, 8, -1 and -5).
enum ProprunStatus {
    PROPRUN_OK = 0,
    PROPRUN_COMPUTATION_FAILED = 1,
    PROPRUN_FILE_NOT_OPENED = 2,
    PROPRUN_POLAR_NOT_OPENED = 3,
    PROPRUN_POLAR_CORRUPT = 4,
    PROPRUN_CONTROL_NOT_OPENED = 5,
    PROPRUN_OUTPUT_IS_INPUT = 6,
    // The output or the error file could not be written completely (no
    // space, no permission): the report is incomplete.
    PROPRUN_OUTPUT_NOT_WRITTEN = 7,
    PROPRUN_SINGULAR_MATRIX = 8,
    PROPRUN_OUT_OF_MEMORY = -1,
    PROPRUN_NEGATIVE_CHORD = -5
};
