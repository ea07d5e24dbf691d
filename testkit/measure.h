#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// What the benchmarks read about processes, and how they sum up runs.
namespace colvexa::test {

// A file's whole text; empty when it cannot be read (a /proc file of a thread that ended).
std::string ReadFile(const std::filesystem::path& path);

// CPU time in seconds of a process, all its threads: the scheduler's own count in nanoseconds
// (schedstat), or utime + stime in clock ticks where the kernel keeps no schedstat.
double CpuSeconds(pid_t pid);

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double Median(std::vector<double> values);

}  // namespace colvexa::test
