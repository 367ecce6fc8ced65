// The project text (the values between "<" and ">" that SETUP_PROJECT
// takes, the form of the .prj files) read into ProjectValues and written
// from them.
#pragma once

#include <string>

#include "cli/project_values.h"

// Reads `text` value by value in the layout of the project text. False,
// with `problem` naming the line, the value's place in the layout and the
// rule, when the text does not follow the layout (a value missing, a table
// record with the wrong number of words, a value over its length).
bool ReadProjectText(const std::string& text, ProjectValues& values, std::string& problem);

// The project text of `values`, every value labelled for a human reader
// as in examples/*.prj. Example:
//   WriteFile("uav.prj", WriteProjectText(values));
std::string WriteProjectText(const ProjectValues& values);
