#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/e2e/program_command.h"

// The Windows program under wine. Every start gets a wine prefix of its own, cloned from the
// template that scripts/test-windows.sh made once: hard links, but for the registry files,
// which wine rewrites. Environment:
//   COLVEXA_WINDOWS_PROGRAM  the program's .exe
//   COLVEXA_WINE_TEMPLATE    a prefix made with wineboot --init
//   COLVEXA_E2E_NO_WEB_HANDLERS=1  the clone has no handlers for http and https, so the
//                            shell reports that it cannot open a web address.
//   COLVEXA_E2E_LOG_PIXELS=N the clone's screen has N dots per inch.
namespace colvexa::e2e {

namespace {

std::string Required(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        throw std::runtime_error(std::string(name) + " is not set (scripts/test-windows.sh)");
    }
    return value;
}

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// The registry text without the keys under the http and https classes.
std::string WithoutWebHandlers(const std::string& registry) {
    std::istringstream in(registry);
    std::ostringstream out;
    std::string line;
    bool dropping = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            dropping = line.rfind("[Software\\\\Classes\\\\http\\\\", 0) == 0 ||
                       line.rfind("[Software\\\\Classes\\\\https\\\\", 0) == 0 ||
                       line.rfind("[Software\\\\Classes\\\\http]", 0) == 0 ||
                       line.rfind("[Software\\\\Classes\\\\https]", 0) == 0;
        }
        if (!dropping) {
            out << line << '\n';
        }
    }
    return out.str();
}

int starts = 0;
int restarts = 0;

// Says how often a start was thrown away for its placement.
class RestartReport : public testing::Environment {
public:
    void TearDown() override {
        std::printf("wine: %d of %d program starts were repeated: placed at 0,0 under openbox\n",
                    restarts, starts);
    }
};

const auto* const kReport = testing::AddGlobalTestEnvironment(new RestartReport);

}  // namespace

std::vector<std::string> ProgramCommand(const std::string& runDir, const std::string& firstRunDir) {
    const std::string program = Required("COLVEXA_WINDOWS_PROGRAM");
    const std::string prefix =
        firstRunDir.empty() ? CloneWinePrefix(runDir) : firstRunDir + "/prefix";
    ++starts;
    return {"env", "WINEPREFIX=" + prefix, "wine", program};
}

std::string CloneWinePrefix(const std::string& runDir) {
    const std::string prefix = runDir + "/prefix";
    const std::string clone = "cp -al " + Quoted(Required("COLVEXA_WINE_TEMPLATE")) + " " +
                              Quoted(prefix) + " && for f in " + Quoted(prefix) +
                              "/*.reg; do cp \"$f\" \"$f.new\" && mv \"$f.new\" \"$f\"; done";
    if (std::system(clone.c_str()) != 0) {
        throw std::runtime_error("cannot clone the wine prefix into " + prefix);
    }
    const char* noHandlers = std::getenv("COLVEXA_E2E_NO_WEB_HANDLERS");
    if (noHandlers != nullptr && std::string(noHandlers) == "1") {
        const std::string system = prefix + "/system.reg";
        std::stringstream text;
        text << std::ifstream(system).rdbuf();
        const std::string kept = WithoutWebHandlers(text.str());
        std::filesystem::remove(system);
        std::ofstream(system) << kept;
    }
    if (const char* dpi = std::getenv("COLVEXA_E2E_LOG_PIXELS"); dpi != nullptr && *dpi != '\0') {
        char value[16];
        std::snprintf(value, sizeof value, "%08x", std::atoi(dpi));
        std::ofstream(prefix + "/user.reg", std::ios::app)
            << "\n[Control Panel\\\\Desktop] 1700000000\n\"LogPixels\"=dword:" << value << "\n";
    }
    return prefix;
}

void ProgramGone(const std::string& runDir) {
    const std::string kill =
        "WINEPREFIX=" + Quoted(runDir + "/prefix") + " wineserver -k 2>/dev/null";
    (void)std::system(kill.c_str());
}

const char* ProgramWmInstance() {
    return "colvexa.exe";
}

bool UnderWine() {
    return true;
}

void NoteRestart() {
    ++restarts;
}

}  // namespace colvexa::e2e
