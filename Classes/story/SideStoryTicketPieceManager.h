// The video pieces collected towards opening a side chapter ("side_story_ticket_piece_num_%s_%d_%d":
// character key name, side story, chapter). The cache holds chapter 1 of side story 0 for every partner,
// indexed by character + side story + chapter (entries 1-8). Main thread only.
#pragma once

#include "korrin2d/scene/Node.h"
#include "story/GameData.h"

class SideStoryTicketPieceManager : public korrin2d::Node {
public:
    static constexpr int PIECE_SLOT_NUM = 9;

    // Made on first use, loaded, kept for the life of the process.
    static SideStoryTicketPieceManager* getInstance();
    static void destroyInstance();

    void load();
    int getPieceNum(int chara, _e_side_story_id id, int chapter) const;
    void setPieceNum(int chara, _e_side_story_id id, int chapter, int count);
    void save(int chara, _e_side_story_id id, int chapter);
    // Adds pieces to a chapter that can be opened by pieces; opens it by video once enough are held.
    // Returns whether enough are held; false, with nothing changed, for a chapter that needs none.
    bool addPiece(int chara, _e_side_story_id id, int chapter, int count);
    int getNeetToUnlockPieceNum(int chara, _e_side_story_id id, int chapter) const;
    // Chapter 1 of side story 0 back to 0 pieces for every partner.
    void reset();

private:
    // The cache slot of a chapter, -1 when it has none.
    static int slotOf(int chara, int id, int chapter);

    int m_piece_num[PIECE_SLOT_NUM] = {};
};
