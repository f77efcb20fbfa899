// The grid of the story grid screen: tile 0 shows an advertisement, tiles 1..n are the chapter's stories,
// three to a row. A read story replays (or opens the bonus dialog for a main-route bonus story).
#pragma once

#include <vector>

#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/TableView.h"
#include "story/GameData.h"

namespace korrin2d {
class Scene;
class Sprite;
}  // namespace korrin2d

class AlbumStorySelectTableView : public korrin2d::Layer,
                                  public korrin2d::TableViewDataSource,
                                  public korrin2d::TableViewDelegate {
public:
    static constexpr int TABLE_TAG = 500;
    static constexpr int CELL_LAYER_TAG = 100;
    static constexpr int MENU_TAG = 101;
    static constexpr int HIGHLIGHT_TAG = 102;
    static constexpr int BONUS_DIALOG_Z = 100;
    static constexpr const char* kTileBase = "Album/Story/Detail/sorelune_album_story_select_base.png";
    static constexpr const char* kTile = "Album/Story/Detail/sorelune_album_story_select_%d.png";
    static constexpr const char* kBonusIcon = "Bonus/sorelune_album_story_select_icon_%d.png";

    static AlbumStorySelectTableView* create(_e_mode_type mode, _e_event_id eventId, int charaId, int chapter,
                                             int sub, int height);
    static korrin2d::Scene* scene(_e_mode_type mode, _e_event_id eventId, int charaId, int chapter, int sub,
                                  int height);
    virtual bool init(_e_mode_type mode, _e_event_id eventId, int charaId, int chapter, int sub, int height);

    // A position the story tables hold: a partner, chapter 1 to the route's count, sub 1-5 and a story-count
    // index of 18 or less.
    static bool isValidPosition(_e_mode_type mode, _e_event_id eventId, int charaId, int chapter, int sub);

    korrin2d::Size cellSizeForTable(korrin2d::TableView* table) override;
    korrin2d::TableViewCell* tableCellAtIndex(korrin2d::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(korrin2d::TableView* table) override;
    void tableCellTouched(korrin2d::TableView* table, korrin2d::TableViewCell* cell) override;
    void tableCellHighlight(korrin2d::TableView* table, korrin2d::TableViewCell* cell) override;
    void tableCellUnhighlight(korrin2d::TableView* table, korrin2d::TableViewCell* cell) override;
    void scrollViewDidScroll(korrin2d::ScrollView* view) override {}
    void scrollViewDidZoom(korrin2d::ScrollView* view) override {}

    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override;
    void onExit() override;

    void onActionAd();
    virtual void onActionStory(int story);
    void onActionStill(int story) {}

    const char* getClassName() const override { return "AlbumStorySelectTableView"; }

    _e_mode_type mode = MODE_TYPE_MAIN;
    _e_event_id eventId = EVENT_ID_MAIN;
    int charaId = 0;
    int chapter = 1;
    int sub = 1;
    int gridHeight = 0;
    int chapterCount = 0;
    int storyCount = 0;
    std::vector<int> readFlags;
    korrin2d::Vec2 touchPoint;
    bool touchFresh = false;
    float scale = 1.0f;
    korrin2d::Size win;

protected:
    AlbumStorySelectTableView() = default;

    // The layout shared by the family, built once the story count is known.
    void buildGrid();
    // The family's differences: which tiles react, and what a story tile shows besides its picture.
    virtual bool isActive(int tile) const;
    virtual void decorateTile(korrin2d::Sprite* base, int tile);

private:
    int storyStatus(int story) const;
    // The tile under the stored touch point in the row's menu, or null.
    korrin2d::Node* touchedTile(korrin2d::TableViewCell* cell) const;
};
