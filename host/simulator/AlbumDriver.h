// --open album / --open album:CHARA[,MODE,EVENT]: the album's character choice of the main route (as the
// home screen's album button opens it), or one character's album, after the services the launch callback
// makes (language and search paths, audio). Also what the trace says of the album's screens: the layer and
// the items a tap can reach on it.
#pragma once

#include <iosfwd>
#include <string>

namespace korrin2d {
class Scene;
}

namespace simulator {

struct AlbumOpen {
    bool characterChoice = true;  // "album": the main route's character choice
    int chara = 0;
    int mode = 1;
    int event = 0;
};

// "album" or "album:CHARA[,MODE,EVENT]" (character 0-7; mode 1 with event 0, or mode 2 with event
// 2001-2012). False, with `error` saying why, for anything else.
bool parseAlbumOpen(const std::string& text, AlbumOpen& open, std::string& error);

// True when the text starts as an album opening (it may still be malformed).
bool isAlbumOpen(const std::string& text);

// The album screen shown in `scene` (or the still-acquired dialog over the story player) and the names of
// its tappable items: "AlbumScene items btn_to_top, album2_off, chapter 1, ..."; "" on any other screen.
// An item is named after its picture (folder, "sorelune_" and the extension dropped), with ":TAG" when it
// carries an index tag; an open chapter row is "chapter N", the prologue row "prologue".
std::string describeAlbumItems(korrin2d::Scene* scene);

class AlbumDriver {
public:
    AlbumDriver(const AlbumOpen& open, std::ostream& out) : _open(open), _out(out) {}
    // Makes the services and replaces the running scene by the album screen.
    void start();

private:
    AlbumOpen _open;
    std::ostream& _out;
};

}  // namespace simulator
