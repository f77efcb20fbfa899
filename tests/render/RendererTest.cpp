// Drawing per node kind: small scenes and the pixels expected at chosen points (x, and y counted up from the
// bottom row; the design space is the frame unless a case says otherwise).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/files/Texture2D.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/render/Renderer.h"
#include "korrin2d/scene/EditBox.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/ProgressTimer.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/ScrollView.h"
#include "korrin2d/scene/Sprite.h"
#include "render/RenderSupport.h"

namespace {

using namespace korrin2d;
using render_test::up;

// Builds small scenes inside render_test::boot, draws the running scene into a Renderer's frame
// and compares pixels of that frame with expected colours. The first test runs a table of Cases,
// each with a function that fills the scene and the Probes to read back. For text, inkAround
// counts pixels in and around a box instead of reading single points. Each test holds its harness
// in a local declared before the renderer, so the booted world outlives the drawing, and a test
// that steps the harness has to call drawRunningScene again to see the newer frame.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);

// One pixel to read back. The table's test passes x and y to up(), so y grows upwards like the
// positions given to the nodes, and both can be compared directly.
struct Probe {
    int x, y;
    Color4B expected;
    // Leaves room for rounding in blended colours: white at opacity 128 over black may come out a
    // step away from 128 without failing.
    int tolerance = 3;
};

// One row of the table. The sizes come last and have defaults, so a row may stop after its probes.
struct Case {
    std::string name;
    std::function<void(Scene*)> build;
    std::vector<Probe> probes;
    Size frame = {100, 100};
    // Two cases set it. A 100 x 100 design in a 200 x 100 frame keeps scale 1 and moves right by
    // (200 - 100) / 2 = 50, so a full box covers x 50 to 149. In a 200 x 200 frame it doubles, and
    // a box from 10 to 20 lands on pixels 20 to 39.
    Size design = Size::ZERO;
};

// A 2 x 2 picture: red, green on the top row; blue, white below.
Texture2D* quadrants() {
    return render_test::texture(2, 2, {kRed, kGreen, kBlue, kWhite});
}

// Two texels a side scaled by 10 make a 20 x 20 sprite centred on (50, 50), so it covers 40 to 59
// and each texel is a 10 x 10 block. Probes at 42 and 57 lie on the outer side of the texel
// centres at 45 and 55, away from the seam at 50 where neighbouring colours could mix. The sprite
// is returned so that a case can flip, turn or move it after it joined the scene.
Sprite* quadrantSprite(Scene* scene) {
    Sprite* sprite = Sprite::createWithTexture(quadrants());
    sprite->setScale(10);
    sprite->setPosition(Vec2(50, 50));
    scene->addChild(sprite);
    return sprite;
}

// Adds a plain rectangle whose lower-left corner is at (x, y) in the parent's space. With x 10 and
// w 40 it fills pixels 10 to 49, so a probe at 50 is already outside. The layer is returned so
// that a case can change it further or use it as a parent.
LayerColor* box(Node* parent, const Color4B& color, float x, float y, float w, float h, int z = 0) {
    LayerColor* layer = LayerColor::create(color, w, h);
    layer->setPosition(Vec2(x, y));
    parent->addChild(layer, z);
    return layer;
}

// The build functions capture nothing and run later, once per case inside boot, so nodes and
// textures are made for the scene they belong to and no case sees another's.
std::vector<Case> cases() {
    return {
        {"LayerColor fills its rectangle, edges included by pixel centre",
         [](Scene* s) { box(s, kRed, 10, 20, 40, 30); },
         {{15, 25, kRed},
          {10, 20, kRed},
          {49, 49, kRed},
          {9, 25, kBlack},
          {50, 25, kBlack},
          {15, 50, kBlack}}},
        {"opacity blends source-over",
         [](Scene* s) {
             box(s, kBlue, 0, 0, 100, 100);
             // Added second at equal z, so it blends over the blue. Red and green become 255 * 128
             // / 255 = 128, and blue stays full because 128 from the white and 127 from the layer
             // below add up to 255. The right half keeps the plain blue for comparison.
             box(s, kWhite, 0, 0, 50, 100)->setOpacity(128);
         },
         {{25, 50, Color4B(128, 128, 255, 255)}, {75, 50, kBlue}}},
        {"cascaded opacity reaches the children",
         [](Scene* s) {
             Node* parent = Node::create();
             // Without this the white child would keep its own full opacity and the probe would
             // read 255 instead of 128.
             parent->setCascadeOpacityEnabled(true);
             s->addChild(parent);
             box(parent, kWhite, 0, 0, 100, 100);
             // Set after the child was added, so the new opacity has to reach a child that is
             // already there.
             parent->setOpacity(128);
         },
         {{50, 50, Color4B(128, 128, 128, 255)}}},
        {"colour tints the layer",
         [](Scene* s) { box(s, kWhite, 0, 0, 100, 100)->setColor(Color3B(0, 255, 0)); },
         {{50, 50, kGreen}}},
        {"children of z < 0 draw below their parent, the others above",
         [](Scene* s) {
             LayerColor* parent = box(s, kRed, 0, 0, 50, 50);
             // Lies wholly under the red parent, so the probe at (5, 5) must not show any green.
             box(parent, kGreen, 0, 0, 20, 20, -1);
             // Reaches from 30 to 70 while the parent ends at 50. The probe at (60, 60) shows that
             // a child is not cut off at its parent's rectangle.
             box(parent, kBlue, 30, 30, 40, 40, 1);
         },
         {{5, 5, kRed}, {35, 35, kBlue}, {60, 60, kBlue}, {45, 10, kRed}}},
        {"equal z draws in order of addition",
         [](Scene* s) {
             box(s, kRed, 0, 0, 60, 60, 2);
             box(s, kGreen, 30, 30, 60, 60, 2);
             // Added last but with the lower z, so it goes under the red box that covers it, and
             // the probe at (15, 15) reads red.
             box(s, kBlue, 10, 10, 10, 10, 1);
         },
         {{45, 45, kGreen}, {15, 15, kRed}}},
        {"an invisible node hides its subtree",
         [](Scene* s) {
             LayerColor* parent = box(s, kRed, 0, 0, 50, 50);
             // Its own visible flag stays on. If hiding the parent did not reach it, (5, 5) would
             // read green.
             box(parent, kGreen, 0, 0, 20, 20, 1);
             parent->setVisible(false);
         },
         {{5, 5, kBlack}, {40, 40, kBlack}}},
        {"a sprite shows its texture by its anchor, scaled",
         [](Scene* s) { quadrantSprite(s); },
         {{42, 57, kRed},
          {57, 57, kGreen},
          {42, 42, kBlue},
          {57, 42, kWhite},
          {39, 50, kBlack},
          {60, 50, kBlack}}},
        {"flipped X mirrors left and right",
         [](Scene* s) { quadrantSprite(s)->setFlippedX(true); },
         {{42, 57, kGreen}, {57, 57, kRed}, {42, 42, kWhite}}},
        {"flipped Y mirrors top and bottom",
         [](Scene* s) { quadrantSprite(s)->setFlippedY(true); },
         {{42, 57, kBlue}, {57, 42, kGreen}}},
        {"rotation turns clockwise",
         [](Scene* s) { quadrantSprite(s)->setRotation(90); },
         {{57, 57, kRed}, {57, 42, kGreen}, {42, 57, kBlue}, {42, 42, kWhite}}},
        {"anchor and position",
         [](Scene* s) {
             Sprite* sprite = quadrantSprite(s);
             // With the anchor in the lower-left corner and the position at the origin the sprite
             // covers 0 to 19. The red texel of the top row is then at (2, 17), and 21 is just
             // past the right edge.
             sprite->setAnchorPoint(Vec2(0, 0));
             sprite->setPosition(Vec2(0, 0));
         },
         {{2, 17, kRed}, {17, 2, kWhite}, {21, 2, kBlack}}},
        {"the texture rectangle picks part of the picture",
         [](Scene* s) {
             // The rectangle takes the third of four texels, the blue one. The probes at 45 and 55
             // lie on both sides of the sprite's centre, so colour leaking in from the green or
             // the white neighbour would show in one of them.
             Sprite* sprite = Sprite::createWithTexture(
                 render_test::texture(4, 1, {kRed, kGreen, kBlue, kWhite}), Rect(2, 0, 1, 1));
             sprite->setScale(20);
             sprite->setPosition(Vec2(50, 50));
             s->addChild(sprite);
         },
         {{45, 45, kBlue}, {55, 55, kBlue}}},
        {"additive blending adds the source",
         [](Scene* s) {
             box(s, Color4B(100, 100, 100, 255), 0, 0, 100, 100);
             Sprite* flash = Sprite::createWithTexture(render_test::texture(1, 1, {Color4B(100, 0, 0, 255)}));
             // The flash is opaque, so ordinary blending would replace the grey and give (100, 0,
             // 0). Added, red becomes 100 + 100 = 200 while green and blue stay at 100. The probe
             // at (10, 10) lies outside the 20 x 20 flash and keeps the grey.
             flash->setBlendFunc(BlendFunc::ADDITIVE);
             flash->setScale(20);
             flash->setPosition(Vec2(50, 50));
             s->addChild(flash);
         },
         {{50, 50, Color4B(200, 100, 100, 255)}, {10, 10, Color4B(100, 100, 100, 255)}}},
        {"straight alpha with the default (premultiplied) pair is source-over",
         [](Scene* s) {
             box(s, kBlue, 0, 0, 100, 100);
             // The texel holds full white beside an alpha of 128, not yet multiplied. Used
             // unchanged with the premultiplied pair it would add 255 to every channel and give
             // pure white. The expected 128 in red and green needs the colour multiplied by its
             // alpha first.
             Sprite* glass =
                 Sprite::createWithTexture(render_test::texture(1, 1, {Color4B(255, 255, 255, 128)}));
             glass->setScale(100);
             glass->setPosition(Vec2(50, 50));
             s->addChild(glass);
         },
         {{50, 50, Color4B(128, 128, 255, 255)}}},
        {"sprite colour and opacity tint the texels",
         [](Scene* s) {
             Sprite* sprite = Sprite::createWithTexture(render_test::texture(1, 1, {kWhite}));
             sprite->setScale(100);
             sprite->setPosition(Vec2(50, 50));
             sprite->setColor(Color3B(255, 0, 0));
             // White times red times 128 / 255 over the black background leaves (128, 0, 0), so
             // both factors must be applied, and each one once.
             sprite->setOpacity(128);
             s->addChild(sprite);
         },
         {{50, 50, Color4B(128, 0, 0, 255)}}},
        {"the design resolution is centred in the frame (SHOW_ALL)",
         [](Scene* s) { box(s, kRed, 0, 0, 100, 100); },
         {{25, 50, kBlack}, {75, 50, kRed}, {124, 50, kRed}, {175, 50, kBlack}},
         {200, 100},
         {100, 100}},
        {"the design resolution scales",
         [](Scene* s) { box(s, kRed, 10, 10, 10, 10); },
         {{19, 19, kBlack}, {20, 20, kRed}, {39, 39, kRed}, {40, 40, kBlack}},
         {200, 200},
         {100, 100}},
        {"a clipping scroll view hides what lies outside its view",
         [](Scene* s) {
             // The view covers 10 to 29, while its container is 60 x 60 and would reach to 69. The
             // probe at (35, 35) is therefore inside the content but outside the view. Clipping is
             // not switched on here, so the case also holds the default.
             ScrollView* view = ScrollView::create(Size(20, 20));
             view->setPosition(Vec2(10, 10));
             LayerColor* content = LayerColor::create(kRed, 60, 60);
             view->setContainer(content);
             s->addChild(view);
         },
         {{15, 15, kRed}, {35, 35, kBlack}, {5, 5, kBlack}}},
        {"a scroll view without clipping shows all of its content",
         [](Scene* s) {
             ScrollView* view = ScrollView::create(Size(20, 20));
             view->setPosition(Vec2(10, 10));
             // The same layout as in the case before, so (35, 35) turning red comes from this
             // switch alone.
             view->setClippingToBounds(false);
             view->setContainer(LayerColor::create(kRed, 60, 60));
             s->addChild(view);
         },
         {{15, 15, kRed}, {35, 35, kRed}}},
        {"a bar progress timer shows its share from the midpoint",
         [](Scene* s) {
             ProgressTimer* timer = ProgressTimer::create(
                 Sprite::createWithTexture(render_test::texture(20, 20, std::vector<Color4B>(400, kWhite))));
             timer->setType(ProgressTimer::Type::BAR);
             // Midpoint and change rate work together: the bar grows from the left edge, and the
             // rate (1, 0) lets the width vary while the height stays whole. Half of the 20 pixel
             // sprite, which starts at 40, is then 40 to 49, so 48 is white and 52 is black.
             timer->setMidpoint(Vec2(0, 0));
             timer->setBarChangeRate(Vec2(1, 0));
             timer->setPercentage(50);
             timer->setPosition(Vec2(50, 50));
             s->addChild(timer);
         },
         {{42, 50, kWhite}, {48, 58, kWhite}, {52, 50, kBlack}, {58, 42, kBlack}}},
        {"a radial progress timer shows its sector clockwise from twelve o'clock",
         [](Scene* s) {
             ProgressTimer* timer = ProgressTimer::create(
                 Sprite::createWithTexture(render_test::texture(20, 20, std::vector<Color4B>(400, kWhite))));
             // No type is set, so this relies on the radial kind being the default. A quarter turn
             // from the top covers the upper right quadrant, and the other three probes, one for
             // each remaining quadrant, stay black.
             timer->setPercentage(25);
             timer->setPosition(Vec2(50, 50));
             s->addChild(timer);
         },
         {{55, 55, kWhite}, {45, 55, kBlack}, {55, 45, kBlack}, {45, 45, kBlack}}},
        {"a reversed radial timer runs counter-clockwise",
         [](Scene* s) {
             ProgressTimer* timer = ProgressTimer::create(
                 Sprite::createWithTexture(render_test::texture(20, 20, std::vector<Color4B>(400, kWhite))));
             timer->setPercentage(25);
             // The same quarter as in the case before, now swept the other way, fills the upper
             // left quadrant.
             timer->setReverseDirection(true);
             timer->setPosition(Vec2(50, 50));
             s->addChild(timer);
         },
         {{45, 55, kWhite}, {55, 55, kBlack}}},
        {"a menu item sprite shows the image of its state",
         [](Scene* s) {
             // The images are given in the order normal, selected, disabled, each in its own
             // colour, so the colour that is drawn names the state the item is in.
             auto* item =
                 MenuItemSprite::create(LayerColor::create(kRed, 20, 20), LayerColor::create(kGreen, 20, 20),
                                        LayerColor::create(kBlue, 20, 20));
             item->setAnchorPoint(Vec2(0, 0));
             item->setPosition(Vec2(0, 0));
             auto* selected =
                 MenuItemSprite::create(LayerColor::create(kRed, 20, 20), LayerColor::create(kGreen, 20, 20),
                                        LayerColor::create(kBlue, 20, 20));
             selected->setAnchorPoint(Vec2(0, 0));
             selected->setPosition(Vec2(30, 0));
             // Puts the item in its selected state by a direct call, with no touch involved.
             selected->selected();
             auto* disabled =
                 MenuItemSprite::create(LayerColor::create(kRed, 20, 20), LayerColor::create(kGreen, 20, 20),
                                        LayerColor::create(kBlue, 20, 20));
             disabled->setAnchorPoint(Vec2(0, 0));
             disabled->setPosition(Vec2(60, 0));
             disabled->setEnabled(false);
             Menu* menu = Menu::create(item, selected, disabled, nullptr);
             // Item positions are relative to the menu. With the menu at the origin the 20 wide
             // items start at 0, 30 and 60, and the probes at 10, 40 and 70 hit the middle of
             // each.
             menu->setPosition(Vec2::ZERO);
             s->addChild(menu);
         },
         {{10, 10, kRed}, {40, 10, kGreen}, {70, 10, kBlue}}},
    };
}

// Boots a fresh world and renderer for each row, so no state passes from one case to the next. The
// trace carries the row's name into a failure message.
TEST(Renderer, DrawsEachNodeKindAtTheExpectedPixels) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto harness = render_test::boot(c.build, c.frame, c.design);
        render::Renderer renderer;
        // An ASSERT leaves the whole test, since the probes mean nothing without a frame. The
        // probes use EXPECT, so one run reports each wrong pixel.
        ASSERT_TRUE(renderer.drawRunningScene());
        const render::Frame& frame = renderer.frame();
        ASSERT_EQ(frame.width(), static_cast<int>(c.frame.width));
        for (const Probe& p : c.probes) {
            // Turns the upward y into the frame's row order, where row 0 is at the top.
            Color4B actual = up(frame, p.x, p.y);
            EXPECT_TRUE(render_test::near(actual, p.expected, p.tolerance))
                << "at (" << p.x << ", " << p.y << ") " << render_test::describe(actual) << ", want "
                << render_test::describe(p.expected);
        }
    }
}

// Pixels differing from the background inside and outside a box (x0, y0 up)-(x1, y1 up).
struct Ink {
    int inside = 0, outside = 0;
};

// Counts pixels that differ from the background by more than 8, split by whether they lie in the
// box. The box is half open: x0 and y0 belong to it, x1 and y1 do not, so neighbouring cells such
// as 10 to 20 and 20 to 30 share no pixel. With `only` set, a pixel of another colour is counted
// neither inside nor outside.
Ink inkAround(const render::Frame& frame, const Color4B& background, int x0, int y0, int x1, int y1,
              const Color4B* only = nullptr) {
    Ink ink;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            Color4B c = up(frame, x, y);
            if (render_test::near(c, background, 8))
                continue;
            // The wide tolerance keeps soft glyph edges. Green covering 70 percent of a black
            // pixel gives about 178, which is 77 away from full green and still counts.
            if (only && !render_test::near(c, *only, 90))
                continue;
            bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
            (in ? ink.inside : ink.outside)++;
        }
    }
    return ink;
}

TEST(Renderer, TextStaysInsideItsAdvanceCells) {
    struct TextCase {
        std::string text;
        TextHAlignment align;
        // Zero leaves the label without a set width. A width of 60 gives it a box from 10 to 70,
        // so a single 10 wide cell lies at 60 to 70 when aligned right and starts at 10 + (60 -
        // 10) / 2 = 35 when centred.
        float width;
        int x0, x1;  // the cells expected to hold the ink
    };
    // Font size 20: cells 10 wide and 24 high; the label's lower-left corner at (10, 10).
    const std::vector<TextCase> texts = {
        {"H", TextHAlignment::LEFT, 0, 10, 20},
        {"HH", TextHAlignment::LEFT, 0, 10, 30},
        {"W", TextHAlignment::LEFT, 0, 10, 20},             // wider than its cell: narrowed
        {"\xe3\x81\x82", TextHAlignment::LEFT, 0, 10, 20},  // Japanese: the fallback font
        {"A", TextHAlignment::RIGHT, 60, 60, 70},
        {"A", TextHAlignment::CENTER, 60, 35, 45},
    };
    for (const TextCase& t : texts) {
        SCOPED_TRACE(t.text);
        auto harness = render_test::boot([&](Scene* s) {
            Label* label = Label::createWithSystemFont(t.text, "arial", 20, Size(t.width, 0), t.align);
            label->setAnchorPoint(Vec2(0, 0));
            label->setPosition(Vec2(10, 10));
            s->addChild(label);
        });
        render::Renderer renderer;
        // Checked before drawing, so that a missing font is reported as such and not as missing
        // ink.
        ASSERT_FALSE(renderer.latinFontFile().empty()) << "no Latin font: run scripts/setup";
        ASSERT_FALSE(renderer.fallbackFontFile().empty()) << "no Japanese font: run scripts/setup";
        renderer.drawRunningScene();
        // The vertical range is one line: the label starts at 10 and the cell is 24 high, which
        // ends at 34.
        Ink ink = inkAround(renderer.frame(), kBlack, t.x0, 10, t.x1, 34);
        EXPECT_GT(ink.inside, 15);
        // Even one pixel past the advance cell fails, which is what the narrowed W is there to
        // test.
        EXPECT_EQ(ink.outside, 0);
    }
}

TEST(Renderer, LabelColourLinesAndOutline) {
    auto harness = render_test::boot([](Scene* s) {
        Label* label = Label::createWithSystemFont("I\nI", "arial", 20);
        label->setTextColor(Color4B(0, 255, 0, 255));
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(Vec2(0, 0));
        s->addChild(label);
        Label* outlined = Label::createWithSystemFont("I", "arial", 20);
        // White is far from red in green and blue, so the red pixels counted below can come from
        // the outline alone.
        outlined->setTextColor(kWhite);
        outlined->enableOutline(kRed, 2);
        outlined->setAnchorPoint(Vec2(0, 0));
        outlined->setPosition(Vec2(50, 0));
        s->addChild(outlined);
    });
    render::Renderer renderer;
    renderer.drawRunningScene();
    const Color4B green(0, 255, 0, 255);
    // Two lines of 24: the upper one in 24..48, the lower in 0..24.
    EXPECT_GT(inkAround(renderer.frame(), kBlack, 0, 24, 10, 48, &green).inside, 10);
    EXPECT_GT(inkAround(renderer.frame(), kBlack, 0, 0, 10, 24, &green).inside, 10);
    // The cell from 50 to 60 grown by the outline's 2 on each side is 48 to 62, here with one more
    // pixel of margin. Upwards the line's 24 plus 2 gives 26.
    EXPECT_GT(inkAround(renderer.frame(), kBlack, 47, 0, 63, 26, &kRed).inside, 10);
}

TEST(Renderer, EditBoxShowsItsTextOrItsPlaceholder) {
    // The same box is drawn without and with text. Red marks the text and green the placeholder,
    // so each run checks both that the right one is there and that the other is gone.
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "text" : "placeholder");
        auto harness = render_test::boot([&](Scene* s) {
            EditBox* edit = EditBox::create(Size(80, 30), Scale9Sprite::create());
            edit->setAnchorPoint(Vec2(0, 0));
            edit->setPosition(Vec2(10, 10));
            edit->setFontColor(kRed);
            edit->setFontSize(20);
            edit->setPlaceHolder("name");
            edit->setPlaceholderFontColor(Color3B(0, 255, 0));
            edit->setPlaceholderFontSize(20);
            if (typed)
                edit->setText("Ann");
            s->addChild(edit);
        });
        render::Renderer renderer;
        renderer.drawRunningScene();
        const Color4B green(0, 255, 0, 255);
        Ink red = inkAround(renderer.frame(), kBlack, 10, 10, 90, 40, &kRed);
        Ink placeholder = inkAround(renderer.frame(), kBlack, 10, 10, 90, 40, &green);
        // Compares two truth values, so this fails both when typed text is missing and when red
        // shows without any text.
        EXPECT_EQ(red.inside > 10, typed);
        EXPECT_EQ(placeholder.inside > 10, !typed);
        // The counted area is the edit box itself, 80 x 30 from (10, 10), so neither string may
        // run over its edge.
        EXPECT_EQ(red.outside + placeholder.outside, 0);
    }
}

TEST(Renderer, Scale9KeepsItsCornersAndStretchesItsCentre) {
    // A 3 x 3 picture, one colour a texel; cap insets of one texel.
    const std::vector<Color4B> texels = {kRed,
                                         kGreen,
                                         kBlue,
                                         kWhite,
                                         Color4B(255, 255, 0, 255),
                                         Color4B(0, 255, 255, 255),
                                         Color4B(255, 0, 255, 255),
                                         Color4B(128, 128, 128, 255),
                                         Color4B(64, 0, 0, 255)};
    auto harness = render_test::boot([&](Scene* s) {
        // A Frame serves as the pixel buffer for the picture: four bytes a pixel, with the top row
        // first, so texel i stands at row i / 3 and column i % 3.
        render::Frame picture;
        picture.resize(3, 3);
        for (int i = 0; i < 9; ++i) {
            unsigned char* p = picture.data() + i * 4;
            p[0] = texels[i].r;
            p[1] = texels[i].g;
            p[2] = texels[i].b;
            p[3] = texels[i].a;
        }
        // Scale9Sprite loads its picture by name, so the file has to be in the resource root
        // before create is called. The root belongs to the booted world, which is why it is
        // written inside this function.
        ASSERT_TRUE(
            render::writePng(FileUtils::getInstance()->getResourceRoot() + "nine.png", picture.data(), 3, 3));
        // The empty first rectangle takes in the whole picture. The second marks the middle texel
        // as the part that stretches, which leaves a border of one texel on each side.
        Scale9Sprite* nine = Scale9Sprite::create("nine.png", Rect::ZERO, Rect(1, 1, 1, 1));
        ASSERT_NE(nine, nullptr);
        nine->setAnchorPoint(Vec2(0, 0));
        nine->setPosition(Vec2(10, 10));
        // The sprite now covers 10 to 39. The corners stay one pixel in size and the centre fills
        // the 28 x 28 pixels between them.
        nine->setContentSize(Size(30, 30));
        s->addChild(nine);
    });
    render::Renderer renderer;
    renderer.drawRunningScene();
    const render::Frame& f = renderer.frame();
    EXPECT_TRUE(render_test::near(up(f, 10, 39), texels[0])) << "top-left corner";
    EXPECT_TRUE(render_test::near(up(f, 39, 39), texels[2])) << "top-right corner";
    EXPECT_TRUE(render_test::near(up(f, 10, 10), texels[6])) << "bottom-left corner";
    EXPECT_TRUE(render_test::near(up(f, 39, 10), texels[8])) << "bottom-right corner";
    EXPECT_TRUE(render_test::near(up(f, 25, 25), texels[4])) << "centre";
    // This point tells nine-part drawing from plain scaling. Scaled evenly, each texel would be 10
    // pixels wide and x 15 would still show the white left edge.
    EXPECT_TRUE(render_test::near(up(f, 15, 25), texels[4])) << "centre, stretched";
    EXPECT_TRUE(render_test::near(up(f, 10, 25), texels[3])) << "left edge";
    EXPECT_TRUE(render_test::near(up(f, 25, 39), texels[1])) << "top edge";
}

TEST(Renderer, FadeGoesThroughItsColour) {
    Scene* next = nullptr;
    auto harness = render_test::boot([&](Scene* s) {
        box(s, kRed, 0, 0, 100, 100);
        next = Scene::create();
        box(next, kBlue, 0, 0, 100, 100);
        // The new scene has no parent and is not running yet, so this reference keeps it alive
        // until the transition is made.
        next->retain();
    });
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, next, Color3B::WHITE));
    // Gives back the reference taken above. It has to come after the transition was created with
    // the scene and handed to the director.
    next->release();
    render::Renderer renderer;
    // The fade starts on the next frame; 15 frames later a quarter of it has passed.
    harness->step(16);
    renderer.drawRunningScene();
    Color4B quarter = up(renderer.frame(), 50, 50);
    // In the first half white covers the old scene. A quarter of the way in it is half opaque,
    // which turns red into (255, 128, 128). One half lasts 30 frames, so the cover changes by
    // about 255 / 30 = 8.5 a frame, and the tolerance of 12 allows for being one frame off.
    EXPECT_TRUE(render_test::near(quarter, Color4B(255, 128, 128, 255), 12))
        << render_test::describe(quarter);
    // 45 of the 60 frames have passed, so the white is half gone again, now over the new scene:
    // blue gives (128, 128, 255).
    harness->step(30);
    renderer.drawRunningScene();
    Color4B threeQuarters = up(renderer.frame(), 50, 50);
    EXPECT_TRUE(render_test::near(threeQuarters, Color4B(128, 128, 255, 255), 12))
        << render_test::describe(threeQuarters);
    // 75 frames are past the end of the fade, and the new scene must stand there without any
    // white.
    harness->step(30);
    renderer.drawRunningScene();
    EXPECT_TRUE(render_test::near(up(renderer.frame(), 50, 50), kBlue));
}

TEST(Renderer, OverlayViewsAreFramedBoxesWithTheirUrl) {
    auto harness = render_test::boot([](Scene* s) { box(s, kBlue, 0, 0, 200, 200); }, {200, 200});
    WebViewOverlay* view = WebViewOverlay::create();
    view->setRect(20, 30, 150, 80);  // from the top-left corner
    view->loadURL("https://example.test/page");
    view->setVisible(true);
    // Not made visible, so it also holds that an overlay starts out hidden.
    WebViewOverlay* hidden = WebViewOverlay::create();
    hidden->setRect(0, 150, 50, 50);
    render::Renderer renderer;
    renderer.drawRunningScene();
    const render::Frame& f = renderer.frame();
    // Unlike the other tests this one reads the frame with y counted down from the top, as setRect
    // does, so the rectangle's numbers can be used directly.
    EXPECT_TRUE(render_test::near(f.pixel(20, 30), Color4B(90, 90, 90, 255))) << "the frame";
    // The view ends at pixel (169, 109). This point lies one pixel further in and is still grey,
    // so the border is at least two pixels thick.
    EXPECT_TRUE(render_test::near(f.pixel(168, 108), Color4B(90, 90, 90, 255))) << "the frame";
    EXPECT_TRUE(render_test::near(f.pixel(160, 100), kWhite)) << "the background";
    EXPECT_TRUE(render_test::near(f.pixel(19, 30), kBlue)) << "outside";
    EXPECT_TRUE(render_test::near(f.pixel(10, 170), kBlue)) << "a hidden view is not drawn";
    // Counts dark pixels in an area ten pixels inside the border. The background there is white,
    // so neither the border nor the blue scene adds to the count.
    int ink = 0;
    for (int y = 40; y < 70; ++y)
        for (int x = 30; x < 160; ++x)
            ink += f.pixel(x, y).r < 128 ? 1 : 0;
    EXPECT_GT(ink, 100) << "the URL";
    // The views have no parent in the scene and the renderer still finds them, so they are cleared
    // here and not left for a later test.
    WebViewOverlay::resetAll();
}

}  // namespace
