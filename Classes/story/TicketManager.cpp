/*
 * Keeps a heart count in memory beside one UserDefault entry. The constructor fills the cache, the
 * changing calls work on it, and it reaches the store only through save() or add(). A change made
 * with save false is lost when a reading call such as getTicketNum() or isEnoughTicket() reloads
 * the entry, so store it first if it has to last.
 */
#include "story/TicketManager.h"

#include <algorithm>

#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"
#include "korrin2d/base/ProcessState.h"

namespace {
const char* const kTicketNum = "ticket_num";
constexpr int kTicketLimit = 5;
constexpr int kNewGameTickets = 5;
TicketManager* s_instance = nullptr;
}  // namespace

TicketManager* TicketManager::getInstance() {
    // Used as a plain object: never initialised as a node, never autoreleased, kept for the process.
    if (!s_instance) {
        s_instance = new TicketManager();
        korrin2d::ProcessState::registerTeardownOnce("TicketManager",
                                                     [] { TicketManager::destroyInstance(); });
    }
    return s_instance;
}

// Drops the cached count without storing it; a second call is harmless because the pointer is
// cleared.
void TicketManager::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

TicketManager::TicketManager() : m_ticket_num(readStored()) {}

TicketManager::~TicketManager() = default;

int TicketManager::readStored() const {
    return korrin2d::UserDefault::getInstance()->getIntegerForKey(kTicketNum, 0);
}

int TicketManager::load() {
    m_ticket_num = readStored();
    return m_ticket_num;
}

int TicketManager::getTicketNum() {
    return load();
}

void TicketManager::setTicketNum(int count, bool save) {
    m_ticket_num = count;
    if (save) {
        this->save();
    }
}

void TicketManager::save() {
    korrin2d::UserDefault::getInstance()->setIntegerForKey(kTicketNum, m_ticket_num);
    korrin2d::log("#### TicketManager::save() m_ticket_num=%d", m_ticket_num);
}

void TicketManager::addTicket(int count, bool save) {
    m_ticket_num += count;
    if (save) {
        this->save();
    }
}

// With 3 held, adding 4 gives min(7, 5) = 5. The early return matters for counts above the limit:
// 7 held stays 7, where the min alone would cut it to 5. Nothing is stored in that case, even with
// save true.
void TicketManager::addTicketWithLimit(int count, bool save) {
    if (m_ticket_num >= kTicketLimit) {
        return;
    }
    m_ticket_num = std::min(m_ticket_num + count, kTicketLimit);
    if (save) {
        this->save();
    }
}

// Taking 3 from 2 leaves 0, and the shortfall is not reported; isEnoughTicket() answers that
// question beforehand.
void TicketManager::deleteTicket(int count, bool save) {
    m_ticket_num = std::max(m_ticket_num - count, 0);
    if (save) {
        this->save();
    }
}

bool TicketManager::isEnoughTicket(int count) {
    return load() >= count;
}

void TicketManager::add(int count) {
    m_ticket_num += count;
    korrin2d::UserDefault::getInstance()->setIntegerForKey(kTicketNum, m_ticket_num);
}

void TicketManager::reset() {
    m_ticket_num = kNewGameTickets;
    save();
}
