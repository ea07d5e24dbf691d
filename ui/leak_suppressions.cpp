// Linked into the sanitizer build only. What libdbus (without a session bus) and fontconfig
// keep until the process ends is theirs, not the program's; leaks of the program's own are
// still reported and still fail the run.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n";
}
