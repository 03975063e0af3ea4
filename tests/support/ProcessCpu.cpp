/*
 * Adds the seconds and microseconds getrusage reports for all threads of the process together.
 */
#include "ProcessCpu.h"

#include <sys/resource.h>

namespace kqtest {

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace kqtest
