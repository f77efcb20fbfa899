/*
 * Opens an album screen from an --open text and describes in one line what can be tapped on the
 * running scene. parseAlbumOpen() turns the text into an AlbumOpen, and start() builds the scene
 * from such a value and makes it the director's next. describeAlbumItems() works apart from these:
 * it finds the screen in a scene, then walks the node tree and names the visible menu items and
 * story rows.
 */
#include "simulator/AlbumDriver.h"

#include <cstdlib>
#include <ostream>
#include <vector>

#include "simulator/OpenFields.h"
#include "album/AddStillModalLayer.h"
#include "album/AlbumCharacterSelectScene.h"
#include "album/AlbumScene.h"
#include "album/AlbumStoryTableView.h"
#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/scene/TableView.h"

namespace simulator {

namespace {

constexpr const char* kPrefix = "album";

// A node's own flag is not enough: a hidden parent hides it as well, so the whole chain up to the
// root is checked.
bool shown(const korrin2d::Node* node) {
    for (; node != nullptr; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

// "Album/Story/Detail/sorelune_album_story_select_base.png" -> "album_story_select_base".
std::string pictureName(const korrin2d::Node* node) {
    const auto* sprite = dynamic_cast<const korrin2d::Sprite*>(node);
    if (!sprite)
        return "";
    std::string name = sprite->getFileName();
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name = name.substr(0, dot);
    const std::string house = "sorelune_";
    if (name.compare(0, house.size(), house) == 0)
        name = name.substr(house.size());
    return name;
}

std::string itemName(korrin2d::MenuItem* item) {
    korrin2d::MenuItem* shownItem = item;
    // A toggle is named by the choice it shows now, but the tag added below comes from the toggle
    // itself: picture "btn_on" in a toggle tagged 3 gives "btn_on:3".
    if (auto* toggle = dynamic_cast<korrin2d::MenuItemToggle*>(item))
        shownItem = toggle->getSelectedItem() ? toggle->getSelectedItem() : item;
    std::string name;
    if (auto* sprite = dynamic_cast<korrin2d::MenuItemSprite*>(shownItem))
        name = pictureName(sprite->getNormalImage());
    else if (auto* label = dynamic_cast<korrin2d::MenuItemLabel*>(shownItem))
        if (auto* text = dynamic_cast<korrin2d::Label*>(label->getLabel()))
            name = text->getString();
    if (name.empty())
        name = "item";
    if (item->getTag() != korrin2d::Node::INVALID_TAG)
        name += ":" + std::to_string(item->getTag());
    return name;
}

void collectItems(korrin2d::Node* node, std::vector<std::string>& names) {
    // Leaves out the whole subtree, as children of a hidden node are not drawn either.
    if (!node->isVisible())
        return;
    if (auto* chapters = dynamic_cast<AlbumStoryTableView*>(node)) {
        if (auto* table =
                dynamic_cast<korrin2d::TableView*>(chapters->getChildByTag(AlbumStoryTableView::TABLE_TAG))) {
            for (ssize_t i = 0; i < chapters->numberOfCellsInTableView(table); ++i) {
                // The table has cells only for rows in or near view, so rows scrolled away are not
                // listed.
                if (!table->cellAtIndex(i))
                    continue;
                const int chapter = chapters->chapterOfRow(i);
                if (chapter == 0)
                    names.push_back("prologue");
                else if (chapters->isChapterOpen(chapter))
                    names.push_back("chapter " + std::to_string(chapter));
            }
        }
        return;
    }
    if (auto* item = dynamic_cast<korrin2d::MenuItem*>(node)) {
        names.push_back(itemName(item));
        // Stops at the item, so that the labels, pictures or toggle choices inside it are not
        // walked.
        return;
    }
    for (korrin2d::Node* child : node->getChildren())
        collectItems(child, names);
}

// Depth first, and blind to visibility; the caller has to test the result with shown().
AddStillModalLayer* findStillDialog(korrin2d::Node* node) {
    if (auto* dialog = dynamic_cast<AddStillModalLayer*>(node))
        return dialog;
    for (korrin2d::Node* child : node->getChildren())
        if (AddStillModalLayer* found = findStillDialog(child))
            return found;
    return nullptr;
}

}  // namespace

bool isAlbumOpen(const std::string& text) {
    // Looks at the prefix only: "album:9" passes here and is refused, with its message, by
    // parseAlbumOpen().
    return text == kPrefix || text.compare(0, 6, "album:") == 0;
}

bool parseAlbumOpen(const std::string& text, AlbumOpen& open, std::string& error) {
    // Set in advance so that each early return below reports it; success clears it. `open` is
    // written only on success.
    error =
        "--open wants album or album:CHARA[,MODE,EVENT] (character 0-7; mode 1 with event 0, or mode 2 "
        "with event 2001-2012), not \"" +
        text + "\"";
    if (text == kPrefix) {
        open = AlbumOpen();
        error.clear();
        return true;
    }
    if (text.compare(0, 6, "album:") != 0)
        return false;
    const std::vector<std::string> fields = splitOpenFields(text.substr(6));
    if (fields.size() != 1 && fields.size() != 3)
        return false;
    AlbumOpen parsed;
    // A character was named, so the choice screen is skipped. With "album:3" the mode and event
    // keep AlbumOpen's defaults.
    parsed.characterChoice = false;
    if (!readOpenInt(fields[0], 0, 7, parsed.chara))
        return false;
    if (fields.size() == 3) {
        if (!readOpenInt(fields[1], 1, 2, parsed.mode) || !readOpenInt(fields[2], 0, 2012, parsed.event))
            return false;
        // The ranges above still let mismatched pairs through: "album:3,2,2005" is good, but
        // 3,1,2005 and 3,2,0 are refused here.
        const bool mainRoute = parsed.mode == 1 && parsed.event == 0;
        const bool eventRoute = parsed.mode == 2 && parsed.event >= 2001;
        if (!mainRoute && !eventRoute)
            return false;
    }
    open = parsed;
    error.clear();
    return true;
}

std::string describeAlbumItems(korrin2d::Scene* scene) {
    if (!scene)
        return "";
    korrin2d::Node* screen = nullptr;
    for (korrin2d::Node* child : scene->getChildren()) {
        // The first tagged child counts as the screen; untagged ones are passed over.
        if (child->getTag() != korrin2d::Node::INVALID_TAG) {
            screen = child;
            break;
        }
    }
    if (!screen)
        return "";
    const std::string className = screen->getClassName();
    korrin2d::Node* root = screen;
    std::string title = className;
    // On a screen that is not an album one, only a visible still dialog is described, and the
    // items around it are left out. Without such a dialog the answer is empty.
    if (className.compare(0, 5, "Album") != 0) {
        AddStillModalLayer* dialog = findStillDialog(screen);
        if (!dialog || !shown(dialog))
            return "";
        root = dialog;
        title = dialog->getClassName();
    }
    std::vector<std::string> names;
    // The popups of the album screens go on the scene, beside the screen's layer.
    collectItems(root == screen ? scene : root, names);
    // For example "AlbumScene items btn_back:1, chapter 2"; with nothing to list, the text ends
    // after "items".
    std::string text = title + " items";
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? " " : ", ") + names[i];
    return text;
}

void AlbumDriver::start() {
    // Both managers are fetched before the scene is built; the results themselves are not used
    // here.
    LanguageManager::getInstance();
    AudioManager::getInstance();
    // With the character choice, the mode, event and character in _open are not read; the main
    // route is fixed.
    korrin2d::Scene* scene = _open.characterChoice
                                 ? AlbumCharacterSelectScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN)
                                 : AlbumScene::scene(static_cast<_e_mode_type>(_open.mode),
                                                     static_cast<_e_event_id>(_open.event), _open.chara);
    korrin2d::Director::getInstance()->replaceScene(scene);
    if (_open.characterChoice)
        _out << "simulator: opened album (the main route's character choice)\n";
    else
        _out << "simulator: opened album " << _open.chara << "," << _open.mode << "," << _open.event << "\n";
}

}  // namespace simulator
