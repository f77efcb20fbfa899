/*
 * Turns a chapter's title name into a layer of pictures. The name is looked up in the tables, cut
 * into blocks, and each block becomes a picture, a spacer or a number; these are then set side by
 * side, centred on the tallest one. The functions share no state, and a failed lookup passes down
 * as null, then as an empty list, then as an empty layer, so callers of the layer functions need
 * no null test for it.
 */
#include "album/AlbumChapterTitle.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/Utility.h"
#include "korrin2d/base/Log.h"
#include "korrin2d//scene/Layer.h"
#include "korrin2d/scene/Sprite.h"
#include "story/SideStoryTables.h"
#include "story/GameData.h"

namespace {

const char* const kWhole = "Album/Story/sorelune_%s.png";
const char* const kBlock = "Album/Story/sorelune_chap_%s.png";
const char* const kSpacer = "Album/Story/sorelune_chap_null.png";
const char* const kNumber = "Album/Story/sorelune_chap_num_%d.png";
// Blocks after the fourth are ignored when the row is drawn, though getAlbumChapterBlockFile()
// still returns them.
constexpr size_t kMaxBlocks = 4;
constexpr size_t kNumberPosition = 2;  // the third block is the chapter number

korrin2d::Layer* emptyLayer() {
    korrin2d::Layer* layer = korrin2d::Layer::create();
    // The size is set to zero explicitly so that a caller measuring the layer reserves no room for
    // it.
    layer->setContentSize(korrin2d::Size::ZERO);
    return layer;
}

// The block read as a C integer: a sign is allowed, trailing text ignored; a value out of int's range is
// clamped rather than overflowing.
int blockNumber(const std::string& block) {
    errno = 0;
    const long value = std::strtol(block.c_str(), nullptr, 10);
    // These tests matter where long is wider than int; where both have the same width, strtol
    // already stops at the limits itself. Text without a leading number gives 0.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

korrin2d::Size sizeOf(korrin2d::Node* node) {
    // A picture that could not be loaded counts as zero by zero, so measuring needs no separate
    // null test.
    return node ? node->getContentSize() : korrin2d::Size::ZERO;
}

}  // namespace

const char* albumChapterTitleName(int charaId, int routeRow, int chapter, bool isSide) {
    if (isSide) {
        // Chapters count from 1, hence the -1: character 2, side story 3, chapter 1 gives index 5.
        // The range test is made on the sum, not on the single arguments.
        const long index = static_cast<long>(charaId) + routeRow + chapter - 1;
        if (index < 0 || index >= CHARA_NUM)
            return nullptr;
        return SideStoryTables::titleFileOf(static_cast<int>(index));
    }
    if (charaId < 0 || charaId >= CHARA_NUM || routeRow < 0 || routeRow >= EVENT_TABLE_NUM || chapter < 1 ||
        chapter > SCENARIO_MAX)
        return nullptr;
    // Chapter 1 reads entry 0 and chapter SCENARIO_MAX the last one. The entry itself may be null,
    // which callers treat like a missing title.
    return g_story_title_file[charaId][routeRow][chapter - 1];
}

std::vector<std::string> getAlbumChapterBlockFile(int charaId, int routeRow, int chapter, bool isSide) {
    const char* name = albumChapterTitleName(charaId, routeRow, chapter, isSide);
    if (!name)
        return {};
    const std::vector<std::string> fields = split(name, '_');
    if (fields.empty())
        return {};
    // A name such as "0_abc" is returned whole, with its "0_", and so leads to the picture
    // sorelune_0_abc.png.
    if (fields[0] == "0")
        return {name};
    // "1_a_n_3" gives the blocks "a", "n" and "3". A name with a single nonzero field gives no
    // blocks, although isNeedSplitAlbumChapter() answers true for it.
    return std::vector<std::string>(fields.begin() + 1, fields.end());
}

bool isNeedSplitAlbumChapter(int charaId, int routeRow, int chapter, bool isSide) {
    const char* name = albumChapterTitleName(charaId, routeRow, chapter, isSide);
    if (!name)
        return false;
    const std::vector<std::string> fields = split(name, '_');
    return !fields.empty() && fields[0] != "0";
}

korrin2d::Layer* createAlbumChapterNum(int number) {
    if (number < 0)
        return emptyLayer();
    korrin2d::Layer* layer = korrin2d::Layer::create();
    layer->setAnchorPoint(korrin2d::Vec2(0, 0.5f));
    korrin2d::Sprite* picture = korrin2d::Sprite::create(korrin2d::StringUtils::format(kNumber, number));
    const korrin2d::Size size = sizeOf(picture);
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    if (picture) {
        picture->setAnchorPoint(korrin2d::Vec2(0, 0.5f));
        // The halving is done in whole numbers: a picture 41 high is centred at 20, not 20.5.
        picture->setPosition(0, static_cast<float>(h / 2));
        layer->addChild(picture);
    }
    layer->setContentSize(korrin2d::Size(static_cast<float>(w), static_cast<float>(h)));
    return layer;
}

korrin2d::Layer* createAlbumChapterLayer(int charaId, int routeRow, int chapter, bool isSide) {
    const std::vector<std::string> blocks = getAlbumChapterBlockFile(charaId, routeRow, chapter, isSide);
    if (blocks.empty())
        return emptyLayer();
    korrin2d::Layer* layer = korrin2d::Layer::create();

    std::vector<korrin2d::Node*> parts;
    std::vector<bool> spacer;
    // A lone block is used as a picture name as it stands, so even "n" is no spacer here. The
    // spacer list stays empty, which is why its size is tested further down.
    if (blocks.size() == 1) {
        parts.push_back(korrin2d::Sprite::create(korrin2d::StringUtils::format(kWhole, blocks[0].c_str())));
    } else {
        for (size_t i = 0; i < std::min(blocks.size(), kMaxBlocks); ++i) {
            spacer.push_back(blocks[i] == "n");
            // The spacer test comes before the position test, so an "n" in third place is a spacer
            // and is not read as a number.
            if (blocks[i] == "n")
                parts.push_back(korrin2d::Sprite::create(kSpacer));
            else if (i == kNumberPosition)
                parts.push_back(createAlbumChapterNum(blockNumber(blocks[i])));
            else
                parts.push_back(
                    korrin2d::Sprite::create(korrin2d::StringUtils::format(kBlock, blocks[i].c_str())));
        }
    }

    float largest = 0;
    for (korrin2d::Node* part : parts)
        largest = std::max(largest, sizeOf(part).height);
    float x = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        korrin2d::Node* part = parts[i];
        // A missing picture is skipped without moving x, so the following blocks close the gap.
        if (!part)
            continue;
        const korrin2d::Size size = sizeOf(part);
        // A spacer sits one own width further on; the running x still grows by its width only.
        const bool isSpacer = i < spacer.size() && spacer[i];
        part->setAnchorPoint(korrin2d::Vec2(0, 0));
        // With widths 40, 10 for a spacer and 60, the parts start at 0, 50 and 50, and the total
        // is 110. A part 30 high beside one of 50 is raised by 10.
        part->setPosition(isSpacer ? x + size.width : x, (largest - size.height) / 2);
        layer->addChild(part);
        x += size.width;
    }
    layer->setContentSize(korrin2d::Size(x, largest));
    return layer;
}
