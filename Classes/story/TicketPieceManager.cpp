/*
 * Counts heart pieces and trades full sets for hearts through TicketManager. addPiece() is the one
 * place where the trade happens; the other setters store the count as given. The count is cached,
 * and every change here is saved at once.
 */
#include "story/TicketPieceManager.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"
#include "korrin2d/base/ProcessState.h"
#include "story/TicketManager.h"
#include "core/AppConfigUtils.h"

namespace {
const char* const kTicketPieceNum = "ticket_piece_num";
TicketPieceManager* s_instance = nullptr;
}  // namespace

TicketPieceManager* TicketPieceManager::getInstance() {
    if (!s_instance) {
        // Used as a plain object, like TicketManager. Full sets left from an earlier run (or from a smaller
        // pieces-per-heart setting) become hearts at once.
        s_instance = new TicketPieceManager();
        korrin2d::ProcessState::registerTeardownOnce("TicketPieceManager",
                                                     [] { TicketPieceManager::destroyInstance(); });
        // The constructor leaves the count at 0, so the stored value must be loaded first;
        // otherwise addPiece(0) would save 0 over it.
        s_instance->load();
        s_instance->addPiece(0);
    }
    return s_instance;
}

void TicketPieceManager::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

TicketPieceManager::TicketPieceManager() = default;

TicketPieceManager::~TicketPieceManager() = default;

int TicketPieceManager::load() {
    m_ticket_num = korrin2d::UserDefault::getInstance()->getIntegerForKey(kTicketPieceNum, 0);
    return m_ticket_num;
}

// With 10 pieces per heart and 7 held, adding 15 makes 22: 2 hearts are added and stored, 2 pieces
// stay, and 2 is returned. The perHeart >= 1 test also keeps the division from a zero divisor. A
// negative n can take the count below 0, which is then raised to 0.
int TicketPieceManager::addPiece(int n) {
    m_ticket_num += n;
    const int perHeart = AppConfigUtils::getMaxPieceNum();
    int hearts = 0;
    if (perHeart >= 1 && m_ticket_num >= perHeart) {
        hearts = m_ticket_num / perHeart;
        m_ticket_num -= hearts * perHeart;
        // addTicket() has no upper limit, so hearts made from pieces can take the total past 5.
        TicketManager::getInstance()->addTicket(hearts, true);
    }
    if (m_ticket_num < 0) {
        m_ticket_num = 0;
    }
    save();
    return hearts;
}

int TicketPieceManager::getPieceNum() {
    return load();
}

void TicketPieceManager::setPieceNum(int n) {
    m_ticket_num = n;
    save();
}

void TicketPieceManager::save() {
    korrin2d::UserDefault::getInstance()->setIntegerForKey(kTicketPieceNum, m_ticket_num);
    korrin2d::log("#### TicketPieceManager::save() m_ticket_num=%d", m_ticket_num);
}

void TicketPieceManager::reset() {
    m_ticket_num = 0;
    save();
}
