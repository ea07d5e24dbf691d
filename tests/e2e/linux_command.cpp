#include "tests/e2e/program_command.h"

#ifndef COLVEXA_PROGRAM
#error "COLVEXA_PROGRAM must name the program's binary"
#endif

namespace colvexa::e2e {

std::vector<std::string> ProgramCommand(const std::string&) {
    return {COLVEXA_PROGRAM};
}

void ProgramGone(const std::string&) {}

const char* ProgramWmInstance() {
    return "colvexa";
}

bool UnderWine() {
    return false;
}

void NoteRestart() {}

}  // namespace colvexa::e2e
