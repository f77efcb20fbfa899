/*
 * Turns an --open text into a position in the story or side story, opens the matching player there
 * and then follows it from outside by looking through the scene tree after each frame. Parsing
 * fills a StoryOpen, start() puts the player on screen, and afterFrame() prints what changed
 * before it acts, so the output is up to date when a tap moves the story on. The remembered last
 * message and choices keep unchanged text from being printed again on each frame. Console input
 * and the autotap clock both end in tap() or choose().
 */
#include "simulator/StoryDriver.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "simulator/OpenFields.h"
#include "core/AudioManager.h"
#include "core/LabelAttributedTTF.h"
#include "core/LanguageManager.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Scene.h"
#include "story/SideStoryScene.h"
#include "story/StoryScene.h"
#include "album/SideStoryAlbumStorySelectScene.h"

namespace simulator {

namespace {

// Walks depth first, an item before those below it; this order gives the choices the numbers that
// choose() takes. A hidden or disabled item is left out, yet its children are still searched.
void collectItems(korrin2d::Node* node, std::vector<korrin2d::MenuItem*>& items) {
    for (korrin2d::Node* child : node->getChildren()) {
        if (auto* item = dynamic_cast<korrin2d::MenuItem*>(child)) {
            if (item->isVisible() && item->isEnabled()) {
                items.push_back(item);
            }
        }
        collectItems(child, items);
    }
}

// Looks at direct children only; an item without a label is still offered, as a bare number.
std::string labelOf(korrin2d::Node* node) {
    for (korrin2d::Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<korrin2d::Label*>(child)) {
            return label->getString();
        }
    }
    return "";
}

// Works on a copy, so the label keeps its line breaks while the printed message stays on one line.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n') {
            c = ' ';
        }
    }
    return text;
}

}  // namespace

namespace {

// The caller must have checked the prefix, which is cut off here by length alone. The error is
// filled in first and cleared on success, so each early return already carries it. For example,
// sidestory:2,0,5,3,prologue gives chara 2, sideId 0, scenario 5, story 3 and prologue true.
bool parseSideStoryOpen(const std::string& text, StoryOpen& open, std::string& error) {
    const std::string prefix = "sidestory:";
    error =
        "--open wants sidestory:CHARA,SIDE,EPISODE,PART[,prologue] (character 0-8, side story 0, episode "
        "1-99, part 1-99), not \"" +
        text + "\"";
    const std::vector<std::string> fields = splitOpenFields(text.substr(prefix.size()));
    if (fields.size() != 4 && fields.size() != 5) {
        return false;
    }
    // Fields are read into a local value, so a text that fails halfway leaves the caller's open
    // untouched.
    StoryOpen parsed;
    parsed.side = true;
    if (!readOpenInt(fields[0], 0, 8, parsed.chara) ||
        !readOpenInt(fields[1], 0, SIDE_STORY_NUM - 1, parsed.sideId) ||
        !readOpenInt(fields[2], 1, 99, parsed.scenario) || !readOpenInt(fields[3], 1, 99, parsed.story) ||
        (fields.size() == 5 && fields[4] != "prologue")) {
        return false;
    }
    parsed.prologue = fields.size() == 5;
    open = parsed;
    error.clear();
    return true;
}

}  // namespace

// For example, story:3,1,0,2,4 gives chara 3, mode 1, event 0, scenario 2 and story 4, and leaves
// scene at its default of 1.
bool parseStoryOpen(const std::string& text, StoryOpen& open, std::string& error) {
    if (text.compare(0, 10, "sidestory:") == 0) {
        return parseSideStoryOpen(text, open, error);
    }
    const std::string prefix = "story:";
    error =
        "--open wants story:CHARA,MODE,EVENT,SCENARIO,STORY[,SCENE] (character 0-8, mode 1-3, event 0 or "
        "2001-2012, scenario 1-19, story 1-7, scene 1-999), not \"" +
        text + "\"";
    if (text.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const std::vector<std::string> fields = splitOpenFields(text.substr(prefix.size()));
    if (fields.size() != 5 && fields.size() != 6) {
        return false;
    }
    StoryOpen parsed;
    // The event range has a gap: 0 and 2001 to 2012 pass, while 1500 lies within 0 to 2012 but is
    // turned down by the second test.
    if (!readOpenInt(fields[0], 0, 8, parsed.chara) || !readOpenInt(fields[1], 1, 3, parsed.mode) ||
        !readOpenInt(fields[2], 0, 2012, parsed.event) || (parsed.event != 0 && parsed.event < 2001) ||
        !readOpenInt(fields[3], 1, 19, parsed.scenario) || !readOpenInt(fields[4], 1, 7, parsed.story) ||
        (fields.size() == 6 && !readOpenInt(fields[5], 1, 999, parsed.scene))) {
        return false;
    }
    open = parsed;
    error.clear();
    return true;
}

StoryDriver::StoryDriver(const StoryOpen& open, double autotapSeconds, std::ostream& out)
    : _open(open), _autotap(autotapSeconds), _out(out) {
    // Console and autotap exclude each other. With a negative autotap and no terminal on standard
    // input, the driver only prints.
    _console = autotapSeconds < 0 && isatty(STDIN_FILENO);
}

void StoryDriver::start() {
    // The results are dropped: these calls are here to have the services made before the player
    // scene is built.
    LanguageManager::getInstance();
    AudioManager::getInstance();
    if (_open.side) {
        korrin2d::Director::getInstance()->replaceScene(SideStoryScene::scene(
            static_cast<_e_chara_id>(_open.chara), static_cast<_e_side_story_id>(_open.sideId),
            _open.scenario, _open.story, 1, _open.prologue, COMEFROM_SIDE_LIST));
        _out << "sidestory: opened " << _open.chara << "," << _open.sideId << "," << _open.scenario << ","
             << _open.story << (_open.prologue ? ",prologue" : "")
             << (_console ? " (empty line: tap, number: take that choice)" : "") << "\n";
        return;
    }
    korrin2d::Director::getInstance()->replaceScene(
        StoryScene::scene(static_cast<_e_chara_id>(_open.chara), static_cast<_e_mode_type>(_open.mode),
                          static_cast<_e_event_id>(_open.event), _open.scenario, 1, _open.story, _open.scene,
                          _open.chara == CHARA_ID_PROLOGUE ? 100 : 0, false, CHARA_ID_VAREN));
    _out << "story: opened " << _open.chara << "," << _open.mode << "," << _open.event << ","
         << _open.scenario << "," << _open.story << "," << _open.scene
         << (_console ? " (empty line: tap, number: take that choice)" : "") << "\n";
}

korrin2d::Node* StoryDriver::player() const {
    if (_open.side) {
        return SideStoryScene::getRunningSideStoryScene();
    }
    return StoryScene::getRunningStoryScene();
}

// Both kinds of player are searched under the same content tag. Without a player or content node
// the list is empty.
std::vector<korrin2d::MenuItem*> StoryDriver::choices() const {
    std::vector<korrin2d::MenuItem*> items;
    korrin2d::Node* player = this->player();
    korrin2d::Node* content = player ? player->getChildByTag(StoryScene::CONTENT_TAG) : nullptr;
    if (content) {
        collectItems(content, items);
    }
    return items;
}

void StoryDriver::afterFrame(float dt) {
    korrin2d::Node* player = this->player();
    korrin2d::Scene* running = korrin2d::Director::getInstance()->getRunningScene();
    // The end is reported once per visit: an earlier frame must have set _inPlayer, and it is
    // cleared below. While a transition runs or the new scene is empty, the flag stays set and the
    // test repeats next frame, so the name printed is that of the screen arrived at.
    if (!player && _inPlayer && running && running->getChildrenCount() > 0 &&
        !dynamic_cast<korrin2d::TransitionScene*>(running)) {
        korrin2d::Node* screen = running->getChildren().at(0);
        _out << "story: the story is over, now on " << screen->getClassName() << "\n";
        if (auto* grid = dynamic_cast<SideStoryAlbumStorySelectScene*>(screen)) {
            _out << "sidestory: part grid side=" << grid->side << " chara=" << grid->charaId
                 << " episode=" << grid->chapter << " prologue=" << (grid->isPrologue ? 1 : 0)
                 << " comefrom=" << grid->comeFrom << "\n";
        }
        _inPlayer = false;
    }
    if (player) {
        _inPlayer = true;
        korrin2d::Node* window = player->getChildByTag(kWindowTag);
        auto* label =
            window ? dynamic_cast<LabelAttributedTTF*>(window->getChildByTag(StoryScene::MESSAGE_LABEL_TAG))
                   : nullptr;
        // Waiting for the last character keeps half-typed text off the output. A label is only
        // found through a window, so window is not null in this block.
        if (label && label->getIsAllCharDisplayed()) {
            auto* plate = dynamic_cast<korrin2d::Label*>(window->getChildByTag(kNamePlateTag));
            const std::string message =
                (plate && !plate->getString().empty() ? plate->getString() + ": " : "") +
                oneLine(label->getFullText());
            if (message != _lastMessage) {
                _out << "story: " << message << "\n";
                _lastMessage = message;
            }
        }
        std::string offered;
        const auto items = choices();
        for (size_t i = 0; i < items.size(); ++i) {
            offered += "  " + std::to_string(i + 1) + ") " + labelOf(items[i]);
        }
        // Two items may read "  1) Yes  2) No". When choices disappear nothing is printed, but the
        // empty string is stored, so the same choices offered later are printed again.
        if (offered != _lastChoices) {
            if (!offered.empty()) {
                _out << "story: choose:" << offered << "\n";
            }
            _lastChoices = offered;
        }
    }
    if (_console) {
        readConsole();
    } else if (_autotap >= 0) {
        // With 0.5 seconds and frames of 1/60 s this acts about every 30 frames; with 0 it acts on
        // each frame. The clock restarts from zero, so one long frame leads to one action, not
        // several.
        _sinceTap += dt;
        if (_sinceTap >= _autotap) {
            _sinceTap = 0;
            if (!choices().empty()) {
                choose(1);
            } else {
                tap();
            }
        }
    }
}

// A null player casts to null in both branches, so a tap after the story has ended does nothing.
void StoryDriver::tap() {
    if (auto* side = dynamic_cast<SideStoryScene*>(player())) {
        side->forceTouch();
    } else if (auto* story = dynamic_cast<StoryScene*>(player())) {
        story->forceTouch();
    }
}

// Collects the items afresh, since those printed earlier may be gone. Numbers start at 1, so 1
// takes items[0].
void StoryDriver::choose(size_t number) {
    const auto items = choices();
    if (number < 1 || number > items.size()) {
        _out << "story: no choice " << number << "\n";
        return;
    }
    _out << "story: taking " << number << "\n";
    korrin2d::MenuItem* item = items[number - 1];
    // Activating may run a callback that removes the menu; the extra reference keeps the item
    // alive until activate() returns.
    item->retain();
    item->activate();
    item->release();
}

void StoryDriver::readConsole() {
    // A timeout of 0 makes poll() return at once, so the frame loop does not wait for typing.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0 || !(input.revents & POLLIN)) {
        return;
    }
    std::string line;
    // At the end of input the console is switched off, or the closed input would be tried again on
    // each frame.
    if (!std::getline(std::cin, line)) {
        _console = false;
        return;
    }
    int number = 0;
    if (line.empty()) {
        tap();
    } else if (readOpenInt(line, 1, 99, number)) {
        choose(static_cast<size_t>(number));
    } else {
        _out << "story: an empty line taps, a number takes a choice\n";
    }
}

}  // namespace simulator
