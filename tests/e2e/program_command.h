#pragma once

#include <string>
#include <vector>

// How the program under test is run: the Linux binary itself (linux_command.cpp), or the
// Windows one under wine (wine_command.cpp). CMake links one of them into each test binary.
namespace colvexa::e2e {

// The command that starts the program; runDir is a folder of this start's own. With
// firstRunDir, another start of the installation that the start in that folder ran.
std::vector<std::string> ProgramCommand(const std::string& runDir,
                                        const std::string& firstRunDir = "");
// Cleans up after a start once the program has ended or been stopped.
void ProgramGone(const std::string& runDir);
// The instance name in the WM_CLASS of the program's windows.
const char* ProgramWmInstance();
// Whether the program runs under wine, where some desktop facts differ (see the tests).
bool UnderWine();
// Under wine: a wine prefix of its own in runDir, ready to run programs in; its path.
std::string CloneWinePrefix(const std::string& runDir);
// Notes that a start was thrown away because its window was not placed where it asked.
void NoteRestart();

}  // namespace colvexa::e2e
