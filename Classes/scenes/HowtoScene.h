// The how-to screen: the game's instructions as one tall picture in a vertical table of one cell, with a
// link at its end that offers to download the image packs again. It always returns to the home screen. On
// the first visit the to-top button starts flashing once the player has scrolled to the end.
#pragma once

#include "korrin2d/events/Event.h"
#include "korrin2d/math/Math.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/TableView.h"

namespace korrin2d {
class EventListenerKeyboard;
class Label;
class Scene;
class Sprite;
}  // namespace korrin2d
class CustomMenu;

class HowtoTextTableViewScrollCB {
public:
    virtual ~HowtoTextTableViewScrollCB() = default;
    virtual void onBottomHowtoTextTableViewScroll(korrin2d::ScrollView* view) = 0;
    virtual void onTopHowtoTextTableViewScroll(korrin2d::ScrollView* view) = 0;
};

// The instructions table: its layer is the table's data source and delegate and owns the picture, the note
// and the link (retained from init until it goes).
class HowtoTextTableView : public korrin2d::Layer,
                           public korrin2d::TableViewDataSource,
                           public korrin2d::TableViewDelegate {
public:
    static constexpr int TABLE_TAG = 500;
    static constexpr int CELL_LAYER_TAG = 100;
    static constexpr int IMAGE_TAG = 101;
    static constexpr int TEXT_TAG = 102;
    static constexpr int LINK_TAG = 104;

    CREATE_FUNC(HowtoTextTableView);
    // A scene holding one table layer (nothing opens it).
    static korrin2d::Scene* scene();
    bool init() override;
    ~HowtoTextTableView() override;
    void onExit() override;
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override;
    void onTouchEnded(korrin2d::Touch* touch, korrin2d::Event* event) override;

    void setHowtoTextTableViewScrollCB(HowtoTextTableViewScrollCB* cb) { scrollCB = cb; }

    korrin2d::Size cellSizeForTable(korrin2d::TableView* table) override;
    korrin2d::TableViewCell* tableCellAtIndex(korrin2d::TableView* table, ssize_t index) override;
    ssize_t numberOfCellsInTableView(korrin2d::TableView* table) override { return 1; }
    void scrollViewDidScroll(korrin2d::ScrollView* view) override;
    void scrollViewDidZoom(korrin2d::ScrollView* view) override;
    void tableCellTouched(korrin2d::TableView* table, korrin2d::TableViewCell* cell) override;
    void tableCellHighlight(korrin2d::TableView* table, korrin2d::TableViewCell* cell) override;
    void tableCellUnhighlight(korrin2d::TableView* table, korrin2d::TableViewCell* cell) override;

    void onDownloadLinkCallBack(korrin2d::Ref* sender);

    const char* getClassName() const override { return "HowtoTextTableView"; }

    korrin2d::Sprite* howtoImage = nullptr;
    korrin2d::Label* downloadText = nullptr;
    CustomMenu* downloadLink = nullptr;
    HowtoTextTableViewScrollCB* scrollCB = nullptr;
    float scale = 1.0f;
    korrin2d::Size winSize;

protected:
    HowtoTextTableView() = default;
};

class HowtoScene : public korrin2d::Layer, public HowtoTextTableViewScrollCB {
public:
    static constexpr int LAYER_TAG = 10003;

    static korrin2d::Scene* scene(bool is_first_boot);
    static HowtoScene* create(bool is_first_boot);
    bool init(bool is_first_boot);
    ~HowtoScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void update(float dt) override;
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) override;

    void onBottomHowtoTextTableViewScroll(korrin2d::ScrollView* view) override;
    void onTopHowtoTextTableViewScroll(korrin2d::ScrollView* view) override;
    void onBtnBack(korrin2d::Ref* sender);

    const char* getClassName() const override { return "HowtoScene"; }

    bool is_first_boot = false;
    bool isBackKeyPressed = false;
    korrin2d::Sprite* flashSprite = nullptr;
    korrin2d::EventListenerKeyboard* keyboardListener = nullptr;
    float scale = 1.0f;
    korrin2d::Size winSize;

protected:
    HowtoScene() = default;
};
