// The story tab of the side-story album: a row for the side story's prologue when it has one, then a row
// per episode with its title. Every row opens that episode's part grid.
#pragma once

#include "album/AlbumStoryTableView.h"

class SideStoryAlbumStoryTableView : public AlbumStoryTableView {
public:
    static constexpr const char* kNoTicketIcon = "Album/Story/sorelune_sidestory_icon_unnecessary.png";

    static SideStoryAlbumStoryTableView* create(_e_side_story_id side, int charaId, int height,
                                                _e_side_story_comefrom_mode comeFrom);
    static korrin2d::Scene* scene(_e_side_story_id side, int charaId, int height,
                                  _e_side_story_comefrom_mode comeFrom);
    virtual bool init(_e_side_story_id side, int charaId, int height, _e_side_story_comefrom_mode comeFrom);

    korrin2d::TableViewCell* tableCellAtIndex(korrin2d::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(korrin2d::TableView* table) override;
    void tableCellTouched(korrin2d::TableView* table, korrin2d::TableViewCell* cell) override;
    void tableCellHighlight(korrin2d::TableView* table, korrin2d::TableViewCell* cell) override;
    void tableCellUnhighlight(korrin2d::TableView* table, korrin2d::TableViewCell* cell) override;

    void moveStoryScene(int episode, bool isPrologue);
    // The episode of a row; 0 for the prologue row.
    int episodeOfRow(ssize_t idx) const;

    const char* getClassName() const override { return "SideStoryAlbumStoryTableView"; }

    _e_side_story_id side = SIDE_STORY_ID_0;
    _e_side_story_comefrom_mode comeFrom = COMEFROM_SIDE_LIST;
    int episodeCount = 0;
    int prologueRows = 0;

protected:
    SideStoryAlbumStoryTableView() = default;
};
