/*
 * Reads /proc text files to total a process's CPU time over all its threads, and reduces repeated
 * benchmark runs to their median. CpuSeconds prefers the per-thread schedstat nanosecond counts
 * and falls back to utime plus stime from the process's stat file, which it converts from clock
 * ticks to seconds.
 */
#include "testkit/measure.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace colvexa::test {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double CpuSeconds(pid_t pid) {
    const fs::path proc = "/proc/" + std::to_string(pid);
    if (fs::exists(proc / "schedstat")) {
        double ns = 0;
        std::error_code error;
        for (const auto& task : fs::directory_iterator(proc / "task", error)) {
            const std::string text = ReadFile(task.path() / "schedstat");
            // The first schedstat number is the time spent on the CPU in nanoseconds, and stod
            // stops at the space after it. A thread that ended reads as empty and adds nothing.
            ns += text.empty() ? 0.0 : std::stod(text);
        }
        return ns * 1e-9;
    }
    const std::string stat = ReadFile(proc / "stat");
    // The command name in parentheses may itself hold spaces or ')', so fields are counted from
    // the last ')'. Adding 2 skips that parenthesis and the space after it.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long ticks = 0;
    // Fields from the state (3rd) on: utime is the 14th, stime the 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) {
            ticks += std::stol(field);
        }
    }
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace colvexa::test
