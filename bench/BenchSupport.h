#pragma once
// Measuring helpers shared by the benchmark programs (Linux).

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace benchsupport {

// A value of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when it is not there.
inline long StatusKiB(const char *AField)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key.rfind(AField, 0) == 0 && key.size() == std::strlen(AField) + 1) {
            status >> value;
            return value;
        }
        std::getline(status, key);
    }
    return -1;
}

// Starts peak-memory tracking anew (5 into clear_refs resets VmHWM to the current size).
inline void ResetPeak()
{
    if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

inline double Seconds(std::chrono::steady_clock::time_point AStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - AStart).count();
}

} // namespace benchsupport
