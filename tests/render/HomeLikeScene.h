// A scene shaped like the home screen, for the frame benchmark and the allocation test: a full-screen
// picture, 150 sprites (some flashing additively), 40 labels and a table of 12 cells with a label each, in a
// 640-unit-wide design.
#pragma once

#include <string>
#include <vector>

#include "korrin2d/files/Texture2D.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/scene/TableView.h"

namespace render_test {

// Supplies the table's rows and keeps no state of its own; a row's text is derived from its index
// on every request.
class HomeLikeTable : public korrin2d::TableViewDataSource {
public:
    static constexpr int kCells = 12;
    korrin2d::Size cellSizeForTable(korrin2d::TableView*) override { return korrin2d::Size(600, 90); }
    ssize_t numberOfCellsInTableView(korrin2d::TableView*) override { return kCells; }
    korrin2d::TableViewCell* tableCellAtIndex(korrin2d::TableView* table, ssize_t idx) override {
        using namespace korrin2d;
        // A recycled cell already carries its face and label, so children are added just to a new
        // one. Adding them on both paths would stack another pair on every reuse.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            // 596 x 86 placed at (2, 2) leaves a 2-unit border on all sides of the 600 x 90 cell.
            LayerColor* face = LayerColor::create(Color4B(250, 240, 230, 230), 596, 86);
            face->setPosition(Vec2(2, 2));
            cell->addChild(face);
            Label* label = Label::createWithSystemFont("", "arial", 28);
            label->setTextColor(Color4B(90, 40, 20, 255));
            label->setAnchorPoint(Vec2(0, 0.5f));
            label->setPosition(Vec2(20, 45));
            // The tag is how the label is found again in a recycled cell; it must agree with the
            // lookup below.
            label->setTag(1);
            cell->addChild(label);
        }
        // Runs for new and recycled cells alike, otherwise a recycled one would keep its former
        // row's text. Index 0 reads "Side story 1".
        static_cast<Label*>(cell->getChildByTag(1))->setString("Side story " + std::to_string(idx + 1));
        return cell;
    }
};

// Paints RGBA pixels with red rising along x and green along y, shifted by `seed` so that the
// textures differ. The mask wraps sums above 255: at x = 32 of 64 with seed 2, red is 127 + 80 =
// 207. The result is autoreleased, so a caller that keeps it must see to it that something retains
// it.
inline korrin2d::Texture2D* makeTexture(int w, int h, bool round, unsigned seed) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = static_cast<unsigned char>((x * 255 / w + seed * 40) & 255);
            p[1] = static_cast<unsigned char>((y * 255 / h + seed * 90) & 255);
            p[2] = static_cast<unsigned char>(160 + seed * 13);
            // Pixel centres measured from the middle, from -0.5 to 0.5. A round texture is opaque
            // inside radius 0.5 (0.25 squared) and transparent in the corners.
            float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            p[3] = round ? (dx * dx + dy * dy < 0.25f ? 255 : 0) : 255;
        }
    }
    auto* texture = new korrin2d::Texture2D();
    texture->initWithData(px.data(), px.size(), w, h);
    texture->autorelease();
    return texture;
}

// Fills `scene` (design 640 x 1136); `table` must outlive the scene.
inline void buildHomeLikeScene(korrin2d::Scene* scene, HomeLikeTable* table) {
    using namespace korrin2d;
    Sprite* background = Sprite::createWithTexture(makeTexture(640, 1136, false, 0));
    background->setAnchorPoint(Vec2(0, 0));
    scene->addChild(background, -1);
    // The 150 sprites share these three textures, and i % 3 makes neighbours in the drawing order
    // use different ones.
    Texture2D* icons[3] = {makeTexture(64, 64, true, 1), makeTexture(64, 64, true, 2),
                           makeTexture(48, 48, false, 3)};
    for (int i = 0; i < 150; ++i) {
        Sprite* sprite = Sprite::createWithTexture(icons[i % 3]);
        // Ten columns and fifteen rows: sprite 149 sits at x = 40 + 9 * 62 = 598, y = 1100 - 14 *
        // 70 = 120.
        sprite->setPosition(Vec2(40.0f + (i % 10) * 62, 1100.0f - (i / 10) * 70));
        // Six sprites blend additively and 22 are translucent; sprite 0 is the one that is both.
        if (i % 25 == 0)
            sprite->setBlendFunc(BlendFunc::ADDITIVE);
        if (i % 7 == 0)
            sprite->setOpacity(180);
        scene->addChild(sprite);
    }
    // Two columns of twenty, above the sprites: label 39 is at (480, 92).
    for (int i = 0; i < 40; ++i) {
        Label* label = Label::createWithSystemFont("Heart " + std::to_string(i) + " / 5 ready", "arial", 22);
        label->setTextColor(Color4B(255, 255, 255, 255));
        label->setPosition(Vec2(160.0f + (i % 2) * 320, 1080.0f - (i / 2) * 52));
        scene->addChild(label, 2);
    }
    // Twelve rows of 90 make 1080 units in a view 500 high, so part of the table lies outside the
    // view and has to be clipped.
    TableView* view = TableView::create(table, Size(600, 500));
    view->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    view->setPosition(Vec2(20, 40));
    view->reloadData();
    scene->addChild(view, 3);
}

}  // namespace render_test
