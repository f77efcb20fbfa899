// The X client part of the window test, apart from the test code (the X headers' macros clash with it).
#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace render_test {

// Asks `window` to close the way a window manager does (WM_DELETE_WINDOW). Done in a child process that
// leaves at once, so the X library's own start-up allocations stay out of the test program. True when the
// message was sent.
bool sendWindowClose(const char* display, unsigned long window) {
    pid_t pid = fork();
    if (pid == 0) {
        Display* x = XOpenDisplay(display);
        if (!x)
            _exit(1);
        XEvent event;
        std::memset(&event, 0, sizeof(event));
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(x, window, False, NoEventMask, &event);
        XSync(x, False);
        _exit(0);
    }
    if (pid < 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace render_test
