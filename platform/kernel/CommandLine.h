#pragma once
// What the parent and the child agree on for passing an exact command line.

namespace platform {

// Set by CreateProcessW in the child's environment; read and removed by the child at start.
constexpr const char kCommandLineVariable[] = "KQ_PLATFORM_COMMAND_LINE";

}  // namespace platform
