// Entry of the computation engine: runs the input deck named by a control
// file case by case and returns a status code.
#pragma once

#include <vector>

#include "compute/checked_output.h"
#include "compute/proprun_status.h"

// Runs the engine on the files named by the control file `controlFile` (six
// lines: standard-atmosphere switch, input deck, output file, polar file,
// error file, installation root). Never throws.
int Proprun(const char* controlFile);

// The files the last Proprun could not open or write completely, with the
// system's reason; empty when everything it wrote reached its files. A run
// that had nothing else to report answers PROPRUN_OUTPUT_NOT_WRITTEN then.
const std::vector<FileWriteFailure>& ProprunWriteFailures();

// Clears the state of OUTPUT_FILE, ERROR_FILE and INPUT_FILE and closes them;
// an output or error file that was not written completely is added to
// ProprunWriteFailures().
void CloseFiles();

// Frees the polar tables (and closes the polar file if it is still open).
void CleanUp();

// Makes the next design geometry or analysis read the polar tables again.
void ResetDatabase();
