#pragma once

#include <optional>
#include <string>

namespace colvexa::test {

// Sets (or, given nothing, unsets) one environment variable until the object goes, then puts
// back what was there: ScopedEnv scale("QT_SCALE_FACTOR", "2") for one test only. Programs
// started meanwhile inherit the change.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();

    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace colvexa::test
