// One fault of a project file, as every reader of its sections reports it.
#pragma once

#include <string>

// The field (as "design.point[2].speed", tables counted from 1), the line it
// stands on (0: the file as a whole), the value as written and the rule it
// breaks.
struct ProjectFault {
    std::string field;
    int line = 0;
    std::string value;
    std::string rule;
};
