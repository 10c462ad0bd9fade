#pragma once
// What a benchmark and the child process it times share: one clock, and the time the child was
// started at, handed over in the environment so that the child can report how long its start took
// (the loading and linking of its libraries) apart from its own work.

#include <cstdlib>
#include <ctime>

namespace benchchild {

// The monotonic clock in milliseconds, the same in the child as in the program that started it.
inline double MonotonicMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline const char *const SpawnedVariable = "QUILLMATE_BENCH_SPAWNED_MS";

// In the child: when it was started by the clock above, 0 when it was not told.
inline double SpawnedMs()
{
    const char *text = std::getenv(SpawnedVariable);
    return text ? std::atof(text) : 0;
}

} // namespace benchchild
