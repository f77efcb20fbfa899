// The list of side stories of the side-story choice (screen or popup): a banner per side story, with a new
// badge until the side story has been seen, and a synopsis button under it.
#pragma once

#include <vector>

#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/TableView.h"
#include "story/GameData.h"
#include "story/SideStoryArasuziPopup.h"

namespace korrin2d {
class Scene;
}

// One object serves as the layer, the table's data source and delegate, and the listener of the
// synopsis popup, so it has to outlive any table or popup that calls back into it.
class SideStoryAlbumSelectTableView : public korrin2d::Layer,
                                      public korrin2d::TableViewDataSource,
                                      public korrin2d::TableViewDelegate,
                                      public SideStoryArasuziPopupListener {
public:
    static constexpr int TABLE_TAG = 500;
    static constexpr int NEW_BADGE_TAG = 103;
    static constexpr int BANNER_TAG_BASE = 10000;
    // Banner and synopsis tags sit 10000 apart: an offset from 0 to 9999 added to BANNER_TAG_BASE
    // gives at most 19999 and cannot run into this range.
    static constexpr int SYNOPSIS_TAG_BASE = 20000;
    // A printf pattern with a single %d, so formatting it needs exactly one int; 3 gives
    // sorelune_side_3.png.
    static constexpr const char* kBanner = "Album/SideSelect/sorelune_side_%d.png";
    static constexpr const char* kNewBadge = "Album/SideSelect/sorelune_icon_new.png";
    static constexpr const char* kSynopsis = "Album/SideSelect/sorelune_btn_outline.png";

    static SideStoryAlbumSelectTableView* create(int width, int height, _e_side_story_mode mode);
    static korrin2d::Scene* scene(int width, int height, _e_side_story_mode mode);
    // Takes three values, so it does not override the no-argument Layer::init() but hides it for
    // calls through this class.
    virtual bool init(int width, int height, _e_side_story_mode mode);

    korrin2d::Size cellSizeForTable(korrin2d::TableView* table) override;
    korrin2d::TableViewCell* tableCellAtIndex(korrin2d::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(korrin2d::TableView* table) override;
    void tableCellTouched(korrin2d::TableView* table, korrin2d::TableViewCell* cell) override;
    void scrollViewDidScroll(korrin2d::ScrollView* view) override {}
    void scrollViewDidZoom(korrin2d::ScrollView* view) override {}

    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override;
    void onExit() override;

    // Touch handling and visibility of the table together.
    void enableTableView(bool enabled);
    void onActionAlbum(_e_side_story_id side);
    void onActionArasuzi(_e_side_story_id side);
    void onClickBtnBack() override;
    void onClickBtnClose() override;

    const char* getClassName() const override { return "SideStoryAlbumSelectTableView"; }

    int listWidth = 0;
    int listHeight = 0;
    _e_side_story_mode mode = SIDE_STORY_MODE_ALBUM;
    float scale = 1.0f;
    korrin2d::Size win;
    std::vector<_e_side_story_id> sideStories;
    // Null until a table is assigned, so code that can run earlier has to check it.
    korrin2d::TableView* table = nullptr;
    korrin2d::Vec2 touchPoint;

protected:
    SideStoryAlbumSelectTableView() = default;
    ~SideStoryAlbumSelectTableView() override;

private:
    // The class keyword in the return type declares SideStoryAlbumSelectModalLayer in the global
    // namespace, so this header needs no include for it.
    class SideStoryAlbumSelectModalLayer* popup() const;
};
