// Stand-in pictures: a box of a given size and colour with a border and its file name written on it, for
// pictures the game names before their art exists. A manifest lists them, one line each:
//   NAME WIDTHxHEIGHT #RRGGBB
// with blank lines and lines starting with "#" ignored.
#pragma once

#include <string>
#include <vector>

#include "korrin2d/math/Math.h"

namespace korrin2d {
namespace render {

class Renderer;

struct StandIn {
    std::string name;
    int width = 0;
    int height = 0;
    Color4B color;
};

// False, with `error` naming the line, for a malformed line (the lines before it are kept).
bool parseStandInManifest(const std::string& text, std::vector<StandIn>* out, std::string* error);
// Draws the stand-in on the renderer's frame (resized to it).
void drawStandIn(Renderer& renderer, const StandIn& picture);
// Draws it and writes it to `path`: a JPEG when the name ends with ".jpg" or ".jpeg", else a PNG.
bool writeStandIn(Renderer& renderer, const StandIn& picture, const std::string& path, std::string* error);

}  // namespace render
}  // namespace korrin2d
