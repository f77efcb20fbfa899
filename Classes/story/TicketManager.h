// The hearts held ("ticket_num"). Each heart refills one unit of the story allowance.
//
// A process-wide instance made on first use; it caches the count. load(), getTicketNum() and
// isEnoughTicket() refresh the cache from the store; the other operations work on the cache and store it
// when asked to, so a value written to the store by someone else is seen only after a refresh.
// Main thread only.
#pragma once

#include "korrin2d/scene/Node.h"

class TicketManager : public korrin2d::Node {
public:
    static TicketManager* getInstance();
    // Forgets the instance; the next getInstance() reads the store afresh (a process restart).
    static void destroyInstance();
    ~TicketManager() override;

    int load();
    int getTicketNum();
    void setTicketNum(int count, bool save);
    void save();
    void addTicket(int count, bool save);
    // Adds up to a total of 5; a count already at 5 or more is left alone.
    void addTicketWithLimit(int count, bool save);
    // Never goes below 0.
    void deleteTicket(int count, bool save);
    bool isEnoughTicket(int count);
    // Adds and stores without the log line.
    void add(int count);
    // A new game's 5 hearts.
    void reset();

private:
    TicketManager();
    int readStored() const;

    int m_ticket_num = 0;
};
