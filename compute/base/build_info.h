// What computed a result: the library's version and the build it came from
// (the source revision, fixed when the build was configured). Every result
// file names both, so that a result can be traced to its code.
#pragma once

// The library's version, "0.2.2".
const char* LibraryVersion();
// The build: the source revision (12 hex digits of the commit), followed by
// "+modified" when the checkout held uncommitted changes; "unknown" when the
// sources were not a git checkout.
const char* LibraryBuild();
