// What the simulator shows: the frame drawn by the software renderer, in an SDL window (--window) and as
// PNG snapshots (--snapshot DIR, --snapshot-at N).
//
// Window: the frame scaled down to fit the screen; the left mouse button is the finger (press, move,
// release through the view's touch entry points, in frame pixels), Escape or Backspace is the back key, and
// closing the window is the engine's end call.
// Snapshots: DIR/<frame>-<screen class>.png each time the shown scene changes (once its entering transition
// has ended), at each frame asked for with --snapshot-at, and when the frame loop stops.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "korrin2d/base/Ref.h"
#include "korrin2d/base/WeakRef.h"
#include "simulator/Options.h"

namespace korrin2d {
class Scene;
namespace render {
class Renderer;
}
}  // namespace korrin2d

namespace simulator {

class Window;

class Display {
public:
    Display(const Options& options, std::ostream& out);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // True when the options ask for a window or snapshots.
    static bool wanted(const Options& options);
    // Opens the window (when asked) and the snapshot folder. False, with `error`, when it cannot (no display,
    // SDL cannot start, the folder cannot be made).
    bool open(int frameWidth, int frameHeight, std::string* error);
    // Before a frame: the window's input reaches the engine.
    void beforeFrame();
    // After frame `frame` ran: draws when the window or a snapshot needs it.
    void afterFrame(long frame);
    // When the loop stops: the last snapshot.
    void atEnd(long frame);

    // The snapshot of a scene: its class, or the class of the layer it holds, for file names.
    static std::string screenClass(korrin2d::Scene* scene);
    const std::vector<std::string>& written() const { return _written; }

private:
    void snapshot(long frame, korrin2d::Scene* shown);

    const Options& _options;
    std::ostream& _out;
    std::unique_ptr<korrin2d::render::Renderer> _renderer;
    std::unique_ptr<Window> _window;
    korrin2d::WeakRef<korrin2d::Ref> _lastScene;
    bool _sawScene = false;
    std::vector<std::string> _written;
};

}  // namespace simulator
