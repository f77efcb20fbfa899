// The heart pieces held ("ticket_piece_num"). Every full set of pieces (the configuration's pieces per
// heart) becomes one heart; with fewer than 1 piece per heart configured, pieces only accumulate.
//
// A process-wide instance made on first use. Its first use turns full sets left from earlier runs into
// hearts. load() and getPieceNum() refresh the cache from the store. Main thread only.
#pragma once

#include "korrin2d/scene/Node.h"

class TicketPieceManager : public korrin2d::Node {
public:
    static TicketPieceManager* getInstance();
    // Forgets the instance; the next getInstance() reads the store afresh (a process restart).
    static void destroyInstance();
    ~TicketPieceManager() override;

    int load();
    // Adds n pieces, turns full sets into hearts and stores the rest; returns the hearts made.
    int addPiece(int n);
    int getPieceNum();
    // Sets and stores the count without turning sets into hearts.
    void setPieceNum(int n);
    void save();
    void reset();

private:
    TicketPieceManager();

    int m_ticket_num = 0;
};
