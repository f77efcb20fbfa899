// Chapter titles of the album: a chapter's title name from the game tables, drawn either as one picture or
// as a row of up to four picture blocks (words, spacers and a chapter number).
//
// A title name is split at "_": a first field "0" means one picture named after the whole title name;
// otherwise the fields after the first are the blocks. An absent title, or an index outside its table,
// gives no blocks and an empty layer.
#pragma once

#include <string>
#include <vector>

namespace korrin2d {
class Layer;
}

// The title name of a chapter, or null when there is none. For a side story the second argument is the
// side-story id and the entry is g_side_story_title_file[chara + side + chapter - 1].
const char* albumChapterTitleName(int charaId, int routeRow, int chapter, bool isSide);
// A transparent layer holding the title; its content size is the title's size.
korrin2d::Layer* createAlbumChapterLayer(int charaId, int routeRow, int chapter, bool isSide);
// The blocks of the title name (pictures are Album/Story/sorelune_chap_<block>.png, or
// Album/Story/sorelune_<block>.png for a single block).
std::vector<std::string> getAlbumChapterBlockFile(int charaId, int routeRow, int chapter, bool isSide);
// The title name is split into blocks (its first field is not "0").
bool isNeedSplitAlbumChapter(int charaId, int routeRow, int chapter, bool isSide);
// A transparent layer holding the number picture; empty for a negative number.
korrin2d::Layer* createAlbumChapterNum(int number);
