/*
 * Makes a unique folder under /tmp and removes it with its contents on destruction.
 */
#include "testkit/temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace colvexa::test {

TempDir::TempDir(const std::string& prefix) {
    const std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp replaces the XXXXXX in place, hence the writable NUL-ended copy.
    if (mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot make " + pattern + ": " + std::strerror(errno));
    }
    path_ = name.data();
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code form keeps removal failures from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace colvexa::test
