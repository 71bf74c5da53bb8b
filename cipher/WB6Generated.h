#pragma once
// What the table generator writes for each table set of a build (into the build tree, never into
// the repository): the table text in pieces, the build identifier and the known-answer pair.

#include "cipher/WB6Core.h"

namespace vx {

struct WB6GeneratedModule {
    const char* const* pieces;    // kWB6PieceCount pieces, joined without separator
    const char* buildId;          // 32 upper-case hexadecimal digits
    const char* selfTestInput;    // 32 hexadecimal digits
    const char* selfTestExpected; // 32 hexadecimal digits
};

extern const WB6GeneratedModule kWB6DataDecModule;
extern const WB6GeneratedModule kWB6DataEncModule;
extern const WB6GeneratedModule kWB6MacModule;

} // namespace vx
