#pragma once
// The CPU time this process has used so far (user and system), for the idle-cost programs.

namespace kqtest {

double ProcessCpuSeconds();

}  // namespace kqtest
