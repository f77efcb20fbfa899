// The software renderer: draws a scene into a straight-RGBA frame of the view's frame size, through the
// view's design-resolution transform.
//
// Draw order is the engine's: a node's children of z < 0 first, then the node itself, then its children of
// z >= 0, children in their sorted order (z, then order of addition). Each node is drawn with its position,
// anchor, scale, rotation, visibility and its displayed colour and opacity (the cascade is the node's own).
// Drawn: LayerColor, Sprite (texture rectangle, flips, blending), Scale9Sprite, Label and its subclasses
// (the string they show), ProgressTimer (bar and radial), ScrollView and TableView clipping, EditBox text or
// placeholder, the engine's WebView node as a framed box, a transition (a fade through its colour; other
// transitions show the incoming scene) and, above everything, the web-view overlay's visible views as framed
// rectangles at their pixel rectangles with their URL inside.
//
// Text is rasterised by FreeType from Debian's fonts: the default font for every name that is not a font
// file (bold names get the bold face), the Japanese fallback for characters the first lacks. The layout is
// the engine's fixed metric: each character's glyph is fitted into its advance cell (0.5 x font size wide,
// 1.2 x font size high), so picture and layout agree.
//
// Once the frame, the glyphs and the font names seen are in place, drawing a frame allocates nothing. The
// frame is drawn in horizontal bands by the calling thread and worker threads of the renderer's own, each
// band by the whole scene clipped to it; the scene is only read meanwhile. Call from the main thread; one
// renderer per window or test.
#pragma once

#include <memory>
#include <string>

#include "korrin2d/math/Math.h"
#include "korrin2d/render/Canvas.h"

namespace korrin2d {

class GLView;
class Node;
class Scene;

namespace render {

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the director's running scene (and the web-view overlay's views) through the director's view.
    // False when there is no view; a frame without a scene is black.
    bool drawRunningScene();
    // Draws `scene` (may be null or a transition) and the overlay views through `view`.
    void drawScene(Scene* scene, const GLView& view);

    const Frame& frame() const;
    Frame& frame();

    // Scenes are drawn in horizontal bands on this many threads (the caller's among them; default: up to 4,
    // one a core). Takes effect only before the first scene is drawn.
    void setThreads(int threads);

    // --- pixel-space drawing on the current frame (stand-in pictures, tests) ----------------------------
    void resize(int width, int height);
    void fill(const PixelBox& box, const Color4B& color);
    // A border `thickness` pixels wide just inside `box`.
    void frameBox(const PixelBox& box, int thickness, const Color4B& color);
    // One line of text, its cells `fontPixels` x 0.5 wide, the line's top at `top`.
    void text(const std::string& utf8, float left, float top, float fontPixels, const Color4B& color,
              const std::string& fontName = "");

    // The font files in use ("" when none was found: text is then not drawn).
    const std::string& latinFontFile() const;
    const std::string& fallbackFontFile() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace render
}  // namespace korrin2d
