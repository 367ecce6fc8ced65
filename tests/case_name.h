// Readable names of parameterised test cases, made from the texts and
// numbers that tell the cases apart (GoogleTest allows only letters, digits
// and underscores in a name).
#pragma once

#include <cctype>
#include <sstream>
#include <string>

namespace skarvel_test {

// Letters and digits stay; '+', '-' and '.' are spelt out ("plus", "minus",
// "dot"); every other run of characters becomes one underscore, none at
// either end. An empty text is "empty", one of blanks only "blank".
inline std::string CaseName(const std::string& text) {
    std::string name;
    auto separate = [&name] {
        if (!name.empty() && name.back() != '_') name += '_';
    };
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            name += static_cast<char>(c);
        } else if (c == '+') {
            name += "plus";
        } else if (c == '-') {
            name += "minus";
        } else if (c == '.') {
            name += "dot";
        } else {
            separate();
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    if (!name.empty()) return name;
    return text.empty() ? "empty" : "blank";
}

// The name of a number as a stream prints it ("0dot25", "1eplus06", "nan").
inline std::string NumberName(double value) {
    std::ostringstream text;
    text << value;
    return CaseName(text.str());
}

// The name of anything a stream can print.
template <typename T>
std::string PrintedName(const T& value) {
    std::ostringstream text;
    text << value;
    return CaseName(text.str());
}

}  // namespace skarvel_test
