// The commented project files that `skarvel new KIND FILE` writes: a
// starting point for each kind of job, every field explained where it
// stands.
#pragma once

#include <string>
#include <vector>

// design, performance, map, hover, drive.
const std::vector<std::string>& ProjectTemplateKinds();

// The template of `kind`; empty for another kind. Example:
//   WriteFile("uav.toml", ProjectTemplate("design"));
std::string ProjectTemplate(const std::string& kind);
