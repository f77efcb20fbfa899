/*
 * Tests how an album chapter title is put together from pictures. A title is first turned into a
 * list of block names; the layer then sets the blocks side by side, with the chapter number as a
 * nested layer, and centres them on the tallest one. The tests check the names, then the place of
 * each child and the total size, and then the indexes that have no title. The fixture's picture
 * sizes are the source of the expected numbers.
 */
#include "album/AlbumChapterTitle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AlbumWorld.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Sprite.h"

namespace {

struct Placed {
    std::string file;  // "" for a nested layer (the chapter number)
    float x, y, w, h;
};

// Flattens the direct children into plain values in drawing order, so that tests can compare them
// by index. The nested number layer is not opened up; it appears as one entry with its own size.
std::vector<Placed> childrenOf(korrin2d::Node* layer) {
    std::vector<Placed> out;
    for (korrin2d::Node* child : layer->getChildren()) {
        auto* sprite = dynamic_cast<korrin2d::Sprite*>(child);
        const korrin2d::Size size = child->getContentSize();
        out.push_back({sprite ? sprite->getFileName() : "", child->getPosition().x, child->getPosition().y,
                       size.width, size.height});
    }
    return out;
}

class AlbumChapterTitleTest : public ::testing::Test {
protected:
    // The widths and heights differ from picture to picture, so a block that is swapped or left
    // out changes the expected positions.
    void SetUp() override {
        world.picture("Album/Story/sorelune_chap_null.png", 10, 20);
        world.picture("Album/Story/sorelune_chap_chapter.png", 50, 30);
        world.picture("Album/Story/sorelune_chap_endchap.png", 30, 10);
        world.picture("Album/Story/sorelune_chap_wa.png", 24, 16);
        world.picture("Album/Story/sorelune_chap_num_0.png", 9, 41);
        world.picture("Album/Story/sorelune_chap_num_1.png", 11, 25);
        world.picture("Album/Story/sorelune_chap_num_12.png", 21, 40);
        world.picture("Album/Story/sorelune_chap_num_14.png", 22, 33);
        world.picture("Album/Story/sorelune_0_chapter_kagami.png", 200, 60);
        ASSERT_TRUE(world.bootReady());
    }
    AlbumWorld world;
};

}  // namespace

TEST_F(AlbumChapterTitleTest, RouteChapterIsSpacerWordNumberWordAlignedOnTheTallestBlock) {
    // Varen's main chapter 12: "1_n_chapter_12_endchap".
    EXPECT_EQ(getAlbumChapterBlockFile(0, 0, 12, false),
              (std::vector<std::string>{"n", "chapter", "12", "endchap"}));
    EXPECT_TRUE(isNeedSplitAlbumChapter(0, 0, 12, false));
    korrin2d::Layer* title = createAlbumChapterLayer(0, 0, 12, false);
    const std::vector<Placed> parts = childrenOf(title);
    ASSERT_EQ(parts.size(), 4u);
    // The spacer sits one own width past the running x; the running x grows by the widths.
    EXPECT_FLOAT_EQ(parts[0].x, 10);
    EXPECT_FLOAT_EQ(parts[0].y, 10);  // (40 - 20) / 2
    // After the 10 wide spacer the running x is 10, then 10 + 50 = 60 for the number, 60 + 21 = 81
    // for the last word and 81 + 30 = 111 for the whole title. Each y is half of what the block
    // lacks to the number's height of 40: (40 - 30) / 2 = 5 and (40 - 10) / 2 = 15.
    EXPECT_FLOAT_EQ(parts[1].x, 10);
    EXPECT_FLOAT_EQ(parts[1].y, 5);
    EXPECT_EQ(parts[2].file, "");
    EXPECT_FLOAT_EQ(parts[2].x, 60);
    EXPECT_FLOAT_EQ(parts[2].y, 0);
    EXPECT_FLOAT_EQ(parts[3].x, 81);
    EXPECT_FLOAT_EQ(parts[3].y, 15);
    EXPECT_FLOAT_EQ(title->getContentSize().width, 111);
    EXPECT_FLOAT_EQ(title->getContentSize().height, 40);
}

TEST_F(AlbumChapterTitleTest, EndingIsOnePictureNamedAfterTheWholeTitle) {
    // The name contains underscores but must stay one block; cut at them, it would ask for
    // separate pictures.
    EXPECT_EQ(getAlbumChapterBlockFile(0, 0, 15, false), (std::vector<std::string>{"0_chapter_kagami"}));
    EXPECT_FALSE(isNeedSplitAlbumChapter(0, 0, 15, false));
    korrin2d::Layer* title = createAlbumChapterLayer(0, 0, 15, false);
    const std::vector<Placed> parts = childrenOf(title);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_NE(parts[0].file.find("Album/Story/sorelune_0_chapter_kagami.png"), std::string::npos);
    EXPECT_FLOAT_EQ(title->getContentSize().width, 200);
}

TEST_F(AlbumChapterTitleTest, SideTitleHasTwoSpacersTheNumberAndAWord) {
    EXPECT_EQ(getAlbumChapterBlockFile(0, 0, 1, true), (std::vector<std::string>{"n", "n", "1", "wa"}));
    korrin2d::Layer* title = createAlbumChapterLayer(0, 0, 1, true);
    const std::vector<Placed> parts = childrenOf(title);
    ASSERT_EQ(parts.size(), 4u);
    // Each spacer is set one own width past the running x: 0 + 10 = 10, then 10 + 10 = 20. The
    // number follows at 20, the word at 20 + 11 = 31, and the title ends at 31 + 24 = 55.
    EXPECT_FLOAT_EQ(parts[0].x, 10);
    EXPECT_FLOAT_EQ(parts[1].x, 20);
    EXPECT_FLOAT_EQ(parts[2].x, 20);
    EXPECT_FLOAT_EQ(parts[3].x, 31);
    EXPECT_FLOAT_EQ(title->getContentSize().width, 55);
    EXPECT_FLOAT_EQ(title->getContentSize().height, 25);
}

TEST_F(AlbumChapterTitleTest, AbsentTitlesAndOutOfTableIndexesGiveAnEmptyLayer) {
    struct Case {
        int chara, row, chapter;
        bool side;
    };
    // The rows go past the tables at both ends, with character -1 and 9, row 2 and chapters 0 and
    // 20. Even then a layer is returned, with no children and no width.
    for (const Case c :
         {Case{9, 0, 1, false}, Case{0, 0, 0, false}, Case{0, 0, 20, false}, Case{0, 2, 1, false},
          Case{-1, 0, 1, false}, Case{8, 0, 5, true}, Case{0, 0, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.chara << " " << c.row << " " << c.chapter << " " << c.side);
        korrin2d::Layer* title = createAlbumChapterLayer(c.chara, c.row, c.chapter, c.side);
        EXPECT_TRUE(title->getChildren().empty());
        EXPECT_FLOAT_EQ(title->getContentSize().width, 0);
        EXPECT_TRUE(getAlbumChapterBlockFile(c.chara, c.row, c.chapter, c.side).empty());
    }
}

TEST_F(AlbumChapterTitleTest, ChapterNumberLayers) {
    struct Case {
        int number;
        float w, h;
        size_t children;
    };
    // 0 and 14 have a picture, and the layer takes its size. -1 and 99 give an empty layer of size
    // 0.
    for (const Case c : {Case{0, 9, 41, 1}, Case{14, 22, 33, 1}, Case{-1, 0, 0, 0}, Case{99, 0, 0, 0}}) {
        SCOPED_TRACE(c.number);
        korrin2d::Layer* number = createAlbumChapterNum(c.number);
        EXPECT_EQ(number->getChildren().size(), c.children);
        EXPECT_FLOAT_EQ(number->getContentSize().width, c.w);
        EXPECT_FLOAT_EQ(number->getContentSize().height, c.h);
        // A height of 41 gives y = 20 and a height of 33 gives 16, as the half unit is dropped.
        if (c.children) {
            // Centred on the whole half of its height.
            EXPECT_FLOAT_EQ(number->getChildren().at(0)->getPosition().y,
                            static_cast<float>(static_cast<int>(c.h) / 2));
        }
    }
}
