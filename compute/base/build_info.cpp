#include "compute/base/build_info.h"

// The build system defines both for this file alone, so that a new revision
// recompiles only it.
#ifndef SKARVEL_VERSION_TEXT
#define SKARVEL_VERSION_TEXT "unknown"
#endif
#ifndef SKARVEL_BUILD_TEXT
#define SKARVEL_BUILD_TEXT "unknown"
#endif

const char* LibraryVersion() { return SKARVEL_VERSION_TEXT; }

const char* LibraryBuild() { return SKARVEL_BUILD_TEXT; }
