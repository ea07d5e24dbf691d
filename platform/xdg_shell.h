#pragma once

#include "platform/shell.h"

namespace colvexa::platform {

// Opens addresses with the desktop's opener, xdg-open, and reads its exit status: only
// status 0 counts as opened. Linux desktops have no open-with chooser to start.
//
// The opener runs in a session of its own and outlives the program: a browser that takes
// seconds to start still gets the address when the program has closed meanwhile. Only an
// exit seen while the program runs is reported. No xdg-open on PATH reports failure at once.
class XdgShell : public Shell {
public:
    void OpenAddress(const std::string& address, std::function<void(bool)> done) override;
    void OpenWithChooserForHtm() override {}
};

}  // namespace colvexa::platform
