#pragma once
// What the parent and the child agree on for passing an exact command line.

namespace platform {

// Set by CreateProcessW in the child's environment and read by the child at start. It is left in
// place: the layer may be linked into several modules of one process, each reading it, and a later
// descendant takes it only when it splits into that descendant's own arguments -- and then it is a
// true command line for them anyway.
constexpr const char kCommandLineVariable[] = "KQ_PLATFORM_COMMAND_LINE";

}  // namespace platform
