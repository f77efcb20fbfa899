// --open support / --open home: the support screen as the home screen's menu opens it (flag false), or the
// home screen. On a terminal, the console line "page TEXT" sends TEXT as a page message to the newest
// visible web view (an overlay view first, else an engine web view of the running scene), so the contact
// notice and the opt-out roads can be walked by hand.
#pragma once

#include <iosfwd>
#include <string>

namespace simulator {

class SupportDriver {
public:
    // "support" or "home".
    static bool accepts(const std::string& open);

    SupportDriver(std::string open, std::ostream& out);
    void start();
    void afterFrame();
    // Hands TEXT to the newest visible web view; false when none is visible.
    bool sendPageMessage(const std::string& text);

private:
    void readConsole();

    std::string _open;
    std::ostream& _out;
    bool _console = false;
};

}  // namespace simulator
