// The one-line save payload of TakeoverUtils: every field of the line, in order, from one schema that both
// the writer and the reader walk, so the two can never disagree on a position.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ad/AdManager.h"
#include "core/LanguageManager.h"
#include "core/Utility.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/BonusStoryConfig.h"
#include "story/EventUtils.h"
#include "story/GameData.h"
#include "story/SideStoryTicketPieceManager.h"
#include "story/StoryUtils.h"
#include "story/TicketManager.h"
#include "story/TicketPieceManager.h"
#include "ad/SideStoryAdConfig.h"
#include "ad/SideStoryMovieAdController.h"
#include "story/StoryGroupConfig.h"
#include "support/TermsOfServicePopup.h"
#include "takeover/TakeoverUtils.h"

namespace {

// The kind decides both directions at once. Int and Bool go straight to the store by key. Bonus is
// always sent as "1" and ignored on reading, so it only holds its place in the line. SideUnlock is
// sent like Int but is restored only when the market is the same. Custom has no key and goes
// through its own pair of functions.
enum class Kind { String, Int, Bool, Bonus, SideUnlock, Custom };

// A value read or written through its owner rather than straight from the store.
struct Custom {
    // Goes into the line as it is. The tab replacement in createPayloadData covers only String
    // fields, so the returned text must not contain a tab.
    std::function<std::string()> read;
    // Gets the raw text and the parsed number. The number is 0 when numeric is false, so such a
    // writer has to use the text.
    std::function<void(const std::string&, int)> write;
    // When true, the text must pass readInt before anything in the line is stored.
    bool numeric = true;
};

// The defaults matter only to the writer, for a key with no stored value. The custom pointer
// refers to one of the constants below, which live as long as the schema does.
struct Field {
    Kind kind;
    std::string key;
    int intDefault = 0;
    std::string textDefault;
    const Custom* custom = nullptr;
};

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

// The attribute lets the compiler check the arguments against the pattern.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    // Holds 127 characters and the terminator. A longer key would be cut, and two keys that differ
    // only after that point would become the same.
    char buffer[128];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

const Custom kTickets{[] { return std::to_string(TicketManager::getInstance()->getTicketNum()); },
                      [](const std::string&, int v) { TicketManager::getInstance()->setTicketNum(v, true); }};
const Custom kMovieCount{[] { return std::to_string(AdManager::getInstance()->getMoviePlayCount()); },
                         [](const std::string&, int v) { AdManager::getInstance()->setMoviePlayCount(v); }};
// The load has to come before the query, so that the value sent is the one the manager holds after
// loading.
const Custom kMovieShow{[] {
                            AdManager::getInstance()->loadAdMovieShow();
                            return std::string(AdManager::getInstance()->isAdMovieShow() ? "1" : "0");
                        },
                        [](const std::string&, int v) { AdManager::getInstance()->setAdMovieShow(v != 0); }};
const Custom kPieces{[] { return std::to_string(TicketPieceManager::getInstance()->getPieceNum()); },
                     [](const std::string&, int v) { TicketPieceManager::getInstance()->setPieceNum(v); }};
const Custom kNotifyCount{
    [] { return std::to_string(EventUtils::getShowEventStoryNotifyPopupAfterCount()); },
    [](const std::string&, int v) { EventUtils::setShowEventStoryNotifyPopupAfterCount(v); }};
const Custom kOpenPopup{[] { return std::string(EventUtils::isShowOpenPopup() ? "1" : "0"); },
                        [](const std::string&, int v) { EventUtils::setShowOpenPopup(v != 0); }};
const Custom kDescPopup{[] { return std::string(SideStoryAdConfig::isShowDescPopup() ? "1" : "0"); },
                        [](const std::string&, int v) { SideStoryAdConfig::setShowDescPopup(v != 0); }};
// The only custom field that is text: it sends the selected language's path, and restoring writes
// that text under the language key directly, without a call to LanguageManager.
const Custom kLanguage{
    [] {
        LanguageManager* language = LanguageManager::getInstance();
        return std::string(language->getLocalizePath(language->getSelectedLanguage()));
    },
    [](const std::string& text, int) { store()->setStringForKey(TakeoverUtils::kSelectedLanguageKey, text); },
    false};

// One flat list with two cut points, because a line may also end after group 17 or after group 20.
// withBlockA is withoutBlocks plus 3, and the full list is withoutBlocks plus 20.
struct Schema {
    std::vector<Field> fields;
    size_t withoutBlocks = 0;  // the fields of groups 1 to 17
    size_t withBlockA = 0;     // and of groups 18 to 20
};

const Schema& schema() {
    // Built on the first call and then kept. The story tables and event ids must be ready by then,
    // and a later change to them does not alter the list. The order of the pushes below is the
    // format itself: moving, adding or dropping one shifts every field after it.
    static const Schema built = [] {
        Schema s;
        auto text = [&](const std::string& key, const std::string& def) {
            s.fields.push_back({Kind::String, key, 0, def, nullptr});
        };
        auto integer = [&](const std::string& key, int def) {
            s.fields.push_back({Kind::Int, key, def, "", nullptr});
        };
        auto flag = [&](const std::string& key) { s.fields.push_back({Kind::Bool, key, 0, "", nullptr}); };
        auto custom = [&](const Custom& c) { s.fields.push_back({Kind::Custom, "", 0, "", &c}); };
        const int mainColumn = EventUtils::getEventIndexFromId(0);
        // The event has two numbers: index 1 picks its column in the story tables, while this id
        // goes into the store keys.
        const int eventId = static_cast<int>(EventUtils::getEventIdFromIndex(1));
        // This order is part of the format, since groups 4 and 9 write one field per ending in
        // this sequence.
        const char* const ends[] = {"super_happy", "happy", "normal", "hyper_happy", "ultra_happy"};

        text("last_name", "");   // 1
        text("first_name", "");  // 2
        for (int c = 0; c < PARTNER_CHARA_NUM; ++c)
            text(format("story_progress_%d", c), "1,1,1");  // 3
        // The character is the outer loop and the ending the inner one, so character 1's "happy"
        // flag sits at offset 1 * 5 + 1 = 6 within the group.
        for (int c = 0; c < PARTNER_CHARA_NUM; ++c)         // 4
            for (const char* end : ends)
                integer(format("story_cleared_flag_%s_%d", end, c), 0);
        // Chapters and stories count from 1 in the keys but the table counts from 0, hence sc - 1.
        // A character whose two chapters have 2 and 3 stories adds five fields, ending in 1_1_1,
        // 1_1_2, 2_1_1, 2_1_2 and 2_1_3. Changing the tables therefore changes the length of the
        // line.
        for (int c = 0; c < PARTNER_CHARA_NUM; ++c)  // 5
            for (int sc = 1; sc <= g_chapter_num[c][mainColumn]; ++sc)
                for (int st = 1; st <= g_character_story_num[c][mainColumn][sc - 1]; ++st)
                    integer(format("story_%s_%d_%d_%d", g_character_names[c].c_str(), sc, 1, st), 0);
        // Tries 19 * 7 = 133 places per character and adds a field only where the config reports a
        // bonus story. No key is needed, as the value is neither looked up nor restored.
        for (int c = 0; c < PARTNER_CHARA_NUM; ++c)  // 6
            for (int sc = 1; sc <= 19; ++sc)
                for (int st = 1; st <= 7; ++st)
                    if (BonusStoryConfig::getInstance()->isBonusStory(c, sc, st))
                        s.fields.push_back({Kind::Bonus, "", 0, "", nullptr});
        for (int c = 0; c < PARTNER_CHARA_NUM; ++c)  // 7
            text(format("event_story_progress_%d_%d", c, eventId), "1,1,1");
        for (int c = 0; c < PARTNER_CHARA_NUM; ++c)  // 8
            for (int sc = 1; sc <= g_chapter_num[c][1]; ++sc)
                for (int st = 1; st <= g_character_story_num[c][1][sc - 1]; ++st)
                    integer(format("story_%s_%d_%d_%d_%d", g_character_names[c].c_str(), eventId, sc, 1, st),
                            0);
        for (int c = 0; c < PARTNER_CHARA_NUM; ++c)  // 9
            for (const char* end : ends)
                integer(format("event_story_cleared_flag_%s_%d_%d", end, c, eventId), 0);
        integer(format("prologue_state_event%d", eventId), 0);  // 10
        for (int c = 0; c < PARTNER_CHARA_NUM; ++c)             // 11
            for (int ch = 1; ch <= g_side_story_chapter_num[c]; ++ch)
                s.fields.push_back({Kind::SideUnlock,
                                    format("side_story_%s_%d_%d", g_character_names[c].c_str(), 0, ch), 0, "",
                                    nullptr});
        // The default is 5, so a device that never stored a heart count sends "5" rather than "0".
        integer("heart_stock_num", 5);                           // 12
        integer(format("heart_stock_num_event%d", eventId), 5);  // 13
        custom(kTickets);                                        // 14
        integer("install_state", 0);                             // 15
        integer("continue_login_days", 0);                       // 16
        flag("login_firsttime_inday");                           // 17
        // Must stay directly after group 17, as parsePayloadData compares the length of a short
        // line with this count.
        s.withoutBlocks = s.fields.size();
        custom(kMovieCount);  // 18
        custom(kMovieShow);   // 19
        custom(kPieces);      // 20
        // The same kind of mark after group 20. New fields placed before it would change the
        // length at which this form of the line is accepted.
        s.withBlockA = s.fields.size();
        for (const char* key :
             {"is_tap_chara_select", "is_recovery_btn_notify", "is_already_recovery_btn_notify_view",
              "is_recovery_time_notify", "is_already_recovery_time_notify_view", "is_already_shop_page_view",
              "is_already_movie_ad_btn_tap"})
            integer(key, 0);   // 21
        custom(kNotifyCount);  // 22
        custom(kOpenPopup);    // 23
        flag("is_main_story_started");
        flag("is_event_story_started");                 // 24
        custom(kDescPopup);                             // 25
        flag("is_tap_event_to_main");                   // 26
        text("temp_last_login_update_time", "");        // 27
        integer("temp_continue_login_days_update", 0);  // 28
        flag("is_review_finished");                     // 29
        custom(kLanguage);                              // 30
        return s;
    }();
    return built;
}

// A decimal int with an optional minus sign that fits; nothing else.
bool readInt(const std::string& text, int& out) {
    if (text.empty()) {
        return false;
    }
    // With a minus sign the digits start at 1, so a lone "-" has none left and is refused.
    size_t at = text[0] == '-' ? 1 : 0;
    if (at == text.size()) {
        return false;
    }
    long long value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return false;
        }
        value = value * 10 + (text[at] - '0');
        // Checking after every digit keeps the long long from overflowing on a long text. The
        // limit is one above INT_MAX so that "-2147483648" gets through; "2147483648" passes here
        // too and is refused by the range check after the loop.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            return false;
        }
    }
    if (text[0] == '-') {
        value = -value;
    }
    if (value < INT_MIN || value > INT_MAX) {
        return false;
    }
    // Written only on success, so a refused text leaves the caller's number as it was. Leading
    // zeros are accepted: "007" gives 7.
    out = static_cast<int>(value);
    return true;
}

// Tells the reader which fields must parse as an int. String and Bonus fall to the default, so
// their text is not checked.
bool isNumeric(const Field& f) {
    switch (f.kind) {
        case Kind::Int:
        case Kind::Bool:
        case Kind::SideUnlock:
            return true;
        case Kind::Custom:
            return f.custom->numeric;
        default:
            return false;
    }
}

}  // namespace

size_t TakeoverUtils::payloadFieldCount() {
    return schema().fields.size();
}

size_t TakeoverUtils::payloadFieldCountWithoutBlocks() {
    return schema().withoutBlocks;
}

size_t TakeoverUtils::payloadFieldCountWithBlockA() {
    return schema().withBlockA;
}

// Only a String with no stored value, or an Int or SideUnlock without one, uses the default from
// the schema. The result always has the full number of fields, not one of the two shorter forms.
std::string TakeoverUtils::createPayloadData() {
    std::string line;
    const std::vector<Field>& fields = schema().fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        std::string value;
        switch (f.kind) {
            case Kind::String:
                value = store()->getStringForKey(f.key.c_str(), f.textDefault);
                // A TAB inside a stored text would shift every later field.
                for (char& c : value) {
                    // Changes only the local copy; the stored text keeps its tab.
                    if (c == '\t') {
                        c = ' ';
                    }
                }
                break;
            case Kind::Int:
            case Kind::SideUnlock:
                value = std::to_string(store()->getIntegerForKey(f.key.c_str(), f.intDefault));
                break;
            case Kind::Bool:
                value = store()->getBoolForKey(f.key.c_str(), false) ? "1" : "0";
                break;
            case Kind::Bonus:
                value = "1";
                break;
            case Kind::Custom:
                value = f.custom->read();
                break;
        }
        line += value;
        // The tab separates and does not terminate: three values give two tabs. An empty text
        // leaves two tabs side by side, and the reader's count holds only if split returns an
        // empty value for it.
        if (i + 1 < fields.size()) {
            line += '\t';
        }
    }
    return line;
}

// Works in two passes: the first checks the field count and every number, the second writes. A
// false return thus comes before the first write, and a bad last field cannot leave half a save
// behind.
bool TakeoverUtils::parsePayloadData(const std::string& line, bool differentMarket) {
    const Schema& s = schema();
    const std::vector<std::string> values = split(line, '\t');
    const size_t n = values.size();
    // A shorter line is a prefix of the full schema, so index i means the same field in all three
    // forms. Fields beyond its end are not written from the line.
    if (n != s.withoutBlocks && n != s.withBlockA && n != s.fields.size()) {
        return false;
    }
    // Filled by the checking pass and used by the writing pass. Entries of fields that are not
    // numeric stay 0.
    std::vector<int> numbers(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (isNumeric(s.fields[i]) && !readInt(values[i], numbers[i])) {
            return false;
        }
    }

    setPayloadData(line);
    for (size_t i = 0; i < n; ++i) {
        const Field& f = s.fields[i];
        switch (f.kind) {
            case Kind::String:
                store()->setStringForKey(f.key.c_str(), values[i]);
                break;
            case Kind::Int:
                store()->setIntegerForKey(f.key.c_str(), numbers[i]);
                break;
            case Kind::Bool:
                // Any number other than 0 counts as true, so "2" is stored as true.
                store()->setBoolForKey(f.key.c_str(), numbers[i] != 0);
                break;
            case Kind::SideUnlock:
                // The number was still checked above, so a malformed unlock value rejects the line
                // even when it would not be stored.
                if (!differentMarket) {
                    store()->setIntegerForKey(f.key.c_str(), numbers[i]);
                }
                break;
            case Kind::Bonus:
                break;
            case Kind::Custom:
                f.custom->write(values[i], numbers[i]);
                break;
        }
    }

    // What belongs to this device rather than to the save.
    store()->setIntegerForKey("album_old_tab", 0);
    store()->setIntegerForKey("select_character_id", 0);
    store()->setIntegerForKey("select_event_character_id", 0);
    store()->setIntegerForKey("select_typeof_story", 1);
    StoryGroupConfig::getInstance()->resetAllLastStoryGroup();
    setStoryPlayCountToday(0);
    SideStoryMovieAdController::getInstance()->resetMoviePlayCount();
    SideStoryTicketPieceManager::getInstance()->reset();
    // Runs for every side story chapter whatever the market, unlike the unlock values above.
    for (int c = 0; c < PARTNER_CHARA_NUM; ++c) {
        for (int ch = 1; ch <= g_side_story_chapter_num[c]; ++ch) {
            SideStoryAdConfig::saveSideStoryTicketLockStatus(c, SIDE_STORY_ID_0, ch, false);
        }
    }
    // Comes after the last field is written, so the line handed over before the loop stays set
    // while the writes run.
    setPayloadData("");
    TermsOfServicePopup::setShowTermsOfServicePopup(false);
    return true;
}
