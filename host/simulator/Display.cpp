/*
 * Draws the running scene into memory and hands the pixels to a window, to PNG files or to both. A
 * successful open comes first: it makes the renderer, without which afterFrame and atEnd return at
 * once. Around a frame, beforeFrame passes the window's input to the engine and afterFrame draws
 * at most one picture that both outputs share; atEnd adds a last snapshot. The list of written
 * paths also stops the same file from being written twice in a row.
 */
#include "simulator/Display.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/render/Renderer.h"
#include "korrin2d/scene/Scene.h"

namespace simulator {

namespace fs = std::filesystem;
using korrin2d::Director;

namespace {
constexpr const char* kWindowTitle = "Velnari Game";
// Room left around the window on the screen.
constexpr float kScreenShare = 0.9f;

// The scene the player sees; null while a transition runs.
korrin2d::Scene* settledScene() {
    korrin2d::Scene* running = Director::getInstance()->getRunningScene();
    if (!running || dynamic_cast<korrin2d::TransitionScene*>(running))
        return nullptr;
    // A scene that has taken over from its transition counts once it reports that transition as
    // finished, so snapshots do not catch it half faded.
    return running->isTransitionFinished() ? running : nullptr;
}

// SDL opens the X libraries itself and closes them when video stops. They are kept loaded to the end of the
// process, so that what reads stacks at exit (the leak checker) can still name their code.
void pinWindowLibraries() {
    // RTLD_NODELETE is what keeps them loaded, so the returned handles are not needed. A library
    // that is not installed gives a null handle and is passed over.
    const char* const libraries[] = {"libX11.so.6",     "libX11-xcb.so.1", "libxcb.so.1",      "libXext.so.6",
                                     "libXcursor.so.1", "libXi.so.6",      "libXrandr.so.2",   "libXss.so.1",
                                     "libXfixes.so.3",  "libXrender.so.1", "libxkbcommon.so.0"};
    for (const char* name : libraries)
        dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

// Keeps ASCII letters, digits, "-" and "_" in the default locale and turns other bytes into "_":
// "simulator demo page" becomes "simulator_demo_page". Empty text becomes "Scene", so a file name
// has a class part in any case.
std::string fileSafe(const std::string& text) {
    std::string out;
    for (char c : text)
        out += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    return out.empty() ? std::string("Scene") : out;
}
}  // namespace

// The SDL window: the frame scaled by `scale` (at most 1) and the mouse and keys fed to the engine.
class Window {
public:
    // Undoes open in reverse order. Each step is tested by itself, so a window whose open stopped
    // half-way is torn down correctly too.
    ~Window() {
        if (_source)
            SDL_FreeSurface(_source);
        if (_window)
            SDL_DestroyWindow(_window);
        if (_started)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(int frameWidth, int frameHeight, std::string* error) {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // A variable that is set but empty counts as no display.
        if ((!x11 || !*x11) && (!wayland || !*wayland)) {
            *error = "--window needs a display, and there is none (DISPLAY is not set)";
            return false;
        }
        pinWindowLibraries();
        // The frame is already drawn: the window's own surface is enough, no GL renderer behind it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *error = std::string("--window cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        // Set once SDL has really started, so the destructor's quit matches one successful init.
        _started = true;
        SDL_DisplayMode mode;
        _scale = 1;
        // The scale shrinks and does not enlarge. On a 1920x1080 desktop a 1080x1920 frame could
        // take 1.6 by width but about 0.506 by height; the smaller wins and the window is 546
        // pixels wide. If the desktop size cannot be read the scale stays 1.
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
            _scale =
                std::min({1.0f, kScreenShare * mode.w / frameWidth, kScreenShare * mode.h / frameHeight});
        _width = std::max(1, static_cast<int>(frameWidth * _scale));
        _height = std::max(1, static_cast<int>(frameHeight * _scale));
        _window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _width,
                                   _height, SDL_WINDOW_SHOWN);
        if (!_window) {
            *error = std::string("--window cannot open a window: ") + SDL_GetError();
            return false;
        }
        return true;
    }

    float scale() const { return _scale; }
    int width() const { return _width; }
    int height() const { return _height; }

    // Empties the event queue once per frame. Mouse positions are in window pixels, so they are
    // divided by the scale to reach frame pixels: at scale 0.5, x = 200 becomes 400.
    void poll() {
        korrin2d::GLView* view = Director::getInstance()->getOpenGLView();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                    // Asks the engine to end; events still in the queue are handled first.
                    Director::getInstance()->end();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    // One finger at most: a press counts when none is down, and moves and releases
                    // count after such a press. The engine therefore gets a began before any moved
                    // or ended.
                    if (event.button.button == SDL_BUTTON_LEFT && view && !_pressed) {
                        _pressed = true;
                        view->handleTouchBegan(event.button.x / _scale, event.button.y / _scale);
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (_pressed && view)
                        view->handleTouchMoved(event.motion.x / _scale, event.motion.y / _scale);
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (event.button.button == SDL_BUTTON_LEFT && view && _pressed) {
                        _pressed = false;
                        view->handleTouchEnded(event.button.x / _scale, event.button.y / _scale);
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    // Held keys repeat in SDL; dropping the repeats gives the engine one press and
                    // one release.
                    if (!event.key.repeat &&
                        (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE))
                        Director::getInstance()->getEventDispatcher()->dispatchKey(
                            korrin2d::EventKeyboard::KeyCode::KEY_BACK, event.type == SDL_KEYDOWN);
                    break;
                default:
                    break;
            }
        }
    }

    void show(korrin2d::render::Frame& frame) {
        // Fetched anew for each picture, because SDL makes an earlier window surface invalid when
        // the window is resized.
        SDL_Surface* target = SDL_GetWindowSurface(_window);
        if (!target || frame.width() <= 0)
            return;
        // The source surface wraps the renderer's pixels without copying them, so new drawing
        // shows through it. It is remade when the renderer's buffer has moved, since the old one
        // would point at the former memory.
        if (!_source || _sourcePixels != frame.data()) {
            if (_source)
                SDL_FreeSurface(_source);
            _source = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), frame.width(), frame.height(), 32,
                                                         frame.width() * 4, SDL_PIXELFORMAT_RGBA32);
            _sourcePixels = frame.data();
            if (!_source)
                return;
            // Plain copying: with blending, see-through pixels would let the previous picture in
            // the window show.
            SDL_SetSurfaceBlendMode(_source, SDL_BLENDMODE_NONE);
        }
        SDL_Rect dst{0, 0, target->w, target->h};
        if (target->w == frame.width() && target->h == frame.height())
            SDL_BlitSurface(_source, nullptr, target, nullptr);
        else
            SDL_BlitScaled(_source, nullptr, target, &dst);
        // Until this call the picture is in the surface's memory and not on the screen.
        SDL_UpdateWindowSurface(_window);
    }

private:
    SDL_Window* _window = nullptr;
    SDL_Surface* _source = nullptr;
    // The buffer _source was made over, kept for comparison; it belongs to the renderer.
    const unsigned char* _sourcePixels = nullptr;
    float _scale = 1;
    int _width = 0, _height = 0;
    bool _started = false;
    // True from a left press handed to the view until its release.
    bool _pressed = false;
};

// Both are kept as references, so the options and the stream must outlive the display.
Display::Display(const Options& options, std::ostream& out) : _options(options), _out(out) {}

// Defined here because Window and Renderer are incomplete types in the header, and the unique_ptr
// members need their full definitions to delete them.
Display::~Display() = default;

bool Display::wanted(const Options& options) {
    return options.window || !options.snapshotDir.empty();
}

bool Display::open(int frameWidth, int frameHeight, std::string* error) {
    if (!_options.snapshotDir.empty()) {
        std::error_code ec;
        fs::create_directories(_options.snapshotDir, ec);
        // The result of creating the folder is not looked at; this test decides. A folder that was
        // there before passes, and a plain file of that name is refused.
        if (!fs::is_directory(_options.snapshotDir, ec)) {
            *error = "cannot use \"" + _options.snapshotDir + "\" as the snapshot folder";
            return false;
        }
    }
    if (_options.window) {
        _window.reset(new Window());
        if (!_window->open(frameWidth, frameHeight, error))
            return false;
        _out << "simulator: window " << _window->width() << "x" << _window->height() << " (scale "
             << _window->scale() << "); mouse = finger, Escape or Backspace = back key\n";
    }
    // Made last, so after a failed open afterFrame and atEnd do nothing.
    _renderer.reset(new korrin2d::render::Renderer());
    return true;
}

void Display::beforeFrame() {
    if (_window)
        _window->poll();
}

void Display::afterFrame(long frame) {
    if (!_renderer)
        return;
    bool drawn = false;
    // Draws when the first output needs the picture and then remembers it, so a frame with both a
    // snapshot and a window is drawn once, and a frame that needs neither is not drawn.
    auto draw = [&] {
        if (!drawn)
            drawn = _renderer->drawRunningScene();
    };
    if (!_options.snapshotDir.empty()) {
        korrin2d::Scene* shown = settledScene();
        // A new settled scene comes first and --snapshot-at second, so a frame that is both gives
        // one file. A frame asked for in mid-transition is still taken, from whatever scene is
        // running then.
        if (shown && (!_sawScene || _lastScene.get() != shown)) {
            _sawScene = true;
            _lastScene = shown;
            draw();
            snapshot(frame, shown);
        } else if (std::find(_options.snapshotAt.begin(), _options.snapshotAt.end(), frame) !=
                   _options.snapshotAt.end()) {
            draw();
            snapshot(frame, Director::getInstance()->getRunningScene());
        }
    }
    if (_window) {
        draw();
        _window->show(_renderer->frame());
    }
}

void Display::atEnd(long frame) {
    if (!_renderer || _options.snapshotDir.empty())
        return;
    // No settled test here: the last snapshot shows the running scene even in the middle of a
    // transition.
    if (_renderer->drawRunningScene())
        snapshot(frame, Director::getInstance()->getRunningScene());
}

std::string Display::screenClass(korrin2d::Scene* scene) {
    if (!scene)
        return "none";
    // A transition is named after the scene coming in, when it has one.
    if (auto* transition = dynamic_cast<korrin2d::TransitionScene*>(scene))
        scene = transition->getInScene() ? transition->getInScene() : scene;
    std::string name = scene->getClassName();
    if (name != "Scene")
        return fileSafe(name);
    // A plain Scene says nothing about the screen, so its first child with a tag gives the name.
    // The demo's scene holds its layer under tag 100 and becomes "DemoLayer". Without a tagged
    // child the first child is used, and for an empty scene its own name.
    for (korrin2d::Node* child : scene->getChildren())
        if (child->getTag() != korrin2d::Node::INVALID_TAG)
            return fileSafe(child->getClassName());
    if (!scene->getChildren().empty())
        return fileSafe(scene->getChildren().at(0)->getClassName());
    return fileSafe(scene->getName().empty() ? name : scene->getName());
}

void Display::snapshot(long frame, korrin2d::Scene* shown) {
    char number[32];
    // Zeros in front make the files sort by frame: frame 42 gives "000042-DemoLayer.png". Numbers
    // over six digits are written in full.
    std::snprintf(number, sizeof(number), "%06ld", frame);
    std::string path =
        (fs::path(_options.snapshotDir) / (std::string(number) + "-" + screenClass(shown) + ".png")).string();
    // A second snapshot of the same frame (a scene change on the last frame) keeps the first.
    if (!_written.empty() && _written.back() == path)
        return;
    // Writes what the renderer holds at this moment, so the caller must have drawn first.
    const korrin2d::render::Frame& f = _renderer->frame();
    std::string error;
    // A failed write is reported and the run goes on; its path stays out of the list.
    if (korrin2d::render::writePng(path, f.data(), f.width(), f.height(), &error)) {
        _written.push_back(path);
        _out << "simulator: snapshot " << path << "\n";
    } else {
        _out << "simulator: snapshot failed: " << error << "\n";
    }
}

}  // namespace simulator
