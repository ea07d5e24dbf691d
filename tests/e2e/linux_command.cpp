/*
 * Linux build of the hooks the end-to-end tests call: it runs the COLVEXA_PROGRAM binary directly
 * and ignores both arguments. It reports that wine is not in use, refuses to clone a wine prefix,
 * and does nothing on cleanup or restart.
 */
#include "tests/e2e/program_command.h"

#include <stdexcept>

#ifndef COLVEXA_PROGRAM
#error "COLVEXA_PROGRAM must name the program's binary"
#endif

namespace colvexa::e2e {

std::vector<std::string> ProgramCommand(const std::string&, const std::string&) {
    return {COLVEXA_PROGRAM};
}

void ProgramGone(const std::string&) {}

const char* ProgramWmInstance() {
    return "colvexa";
}

bool UnderWine() {
    return false;
}

std::string CloneWinePrefix(const std::string&) {
    throw std::logic_error("the Linux program needs no wine prefix");
}

void NoteRestart() {}

}  // namespace colvexa::e2e
