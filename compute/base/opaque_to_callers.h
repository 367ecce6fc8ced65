// Marks a function whose callers the compiler must not see through: it is
// neither inlined nor analysed across the call, so that a routine handed the
// thread's blocks as arguments keeps them in registers instead of looking
// them up for every item. GCC's noipa says exactly that; Clang (the fuzz
// build) knows no noipa, and not inlining is the nearest it has.
#pragma once

#if defined(__clang__)
#define SKARVEL_OPAQUE_TO_CALLERS __attribute__((noinline))
#else
#define SKARVEL_OPAQUE_TO_CALLERS [[gnu::noipa]]
#endif
