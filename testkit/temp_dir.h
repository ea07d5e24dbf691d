#pragma once

#include <filesystem>
#include <string>

namespace colvexa::test {

// A folder of our own under /tmp, /tmp/PREFIX-XXXXXX with mode 0700 (as a Wayland or XDG
// runtime folder must be), removed with everything in it when the object goes. Throws
// std::runtime_error when it cannot be made.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "colvexa");
    ~TempDir();

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace colvexa::test
