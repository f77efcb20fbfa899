// transfer-register:ID:PASSWORD and transfer-restore:ID:PASSWORD: from the start page (its consent popup
// and notice closed when they show) through the transfer button to the transfer screen, the section's
// execute button, the ID and password typed into the entry popup, then execute. Registering expects the
// registration's result (ID and password shown): cancel, close the entry popup, back. Restoring expects
// the restore's result: OK, the entry popup goes by itself, back. Both end when the start page is back;
// any other result popup, or a refused entry, fails the road with the popup's text. The ID and password are
// never written in the player's notes.
#include "autoplay/Road.h"
#include "autoplay/Screen.h"
#include "korrin2d/scene/Menu.h"
#include "scenes/StartPageScene.h"
#include "takeover/TakeoverInputIDPassPopup.h"
#include "takeover/TakeoverNetwork.h"
#include "takeover/TakeoverPopup.h"
#include "takeover/TakeoverScene.h"

namespace autoplay {

namespace {

constexpr const char* kClose = "Common/sorelune_btn_x_close.png";
constexpr const char* kExecute = "Common/sorelune_btn_execute.png";
constexpr const char* kOk = "Common/sorelune_btn_ok.png";

bool splitArgs(const std::string& args, std::string& id, std::string& password, std::string& error) {
    const size_t colon = args.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == args.size()) {
        error = "wants ID:PASSWORD after its name";
        return false;
    }
    id = args.substr(0, colon);
    password = args.substr(colon + 1);
    return true;
}

// The start page's transfer button: the menu item under the button's tag (there only after the probe
// said the transfer is open).
bool tapTransferButton(Turn& t) {
    korrin2d::Node* button = t.byTag(StartPageScene::kTakeoverButtonTag);
    if (!button)
        return false;
    for (korrin2d::Node* n : nodes(button))
        if (dynamic_cast<korrin2d::MenuItem*>(n) && isShown(n))
            return t.tap(n);
    return false;
}

int resultOf(Turn& t) {
    auto* popup = dynamic_cast<TakeoverPopup*>(t.popup());
    return popup ? static_cast<int>(popup->getErrorType()) : -1;
}

// The first leg: the start page to the transfer screen.
Leg toTransferScreen() {
    Leg leg("the transfer screen (TakeoverScene)", "TakeoverScene");
    leg.on(
        "StartPageScene", "TermsOfServicePopup", [](Turn& t) { return t.tapSprite(kClose); }, 0.5);
    leg.on(
        "StartPageScene", "ImportantNoticePopup", [](Turn& t) { return t.tapSprite(kClose); }, 0.5);
    leg.on(
        "StartPageScene", "TakeoverPopup",
        [](Turn& t) { return t.fail("a transfer result on the start page"); }, 0.5);
    leg.on("StartPageScene", tapTransferButton, 1.0);
    return leg;
}

// The section's execute button to the entry popup with its boxes, then the entry typed and executed.
void enter(Road& road, bool restore, const std::string& id, const std::string& password) {
    Leg open("the entry popup (TakeoverInputIDPassPopup)", "");
    open.ends = [](Turn& t) {
        return t.popupClass() == "TakeoverInputIDPassPopup" &&
               t.byTag(TakeoverInputIDPassPopup::PASSWORD_EDIT_BOX_TAG) != nullptr;
    };
    open.on(
        "TakeoverScene",
        [restore](Turn& t) {
            korrin2d::Node* section =
                t.byTag(restore ? TakeoverScene::TRANSFER_SECTION_TAG : TakeoverScene::REGIST_SECTION_TAG);
            return section != nullptr && t.tapSprite(kExecute, section);
        },
        0.5);
    road.legs.push_back(open);

    Leg typed("a transfer result (TakeoverPopup)", "");
    typed.ends = [](Turn& t) { return t.popupClass() == "TakeoverPopup"; };
    typed.on(
        "TakeoverScene", "TakeoverInputIDPassPopup",
        [id, password](Turn& t) {
            if (t.counter("entered") == 0) {
                if (!t.type(id, t.byTag(TakeoverInputIDPassPopup::ID_EDIT_BOX_TAG)))
                    return false;
                t.note("type the ID");
            } else if (t.counter("entered") == 1) {
                if (!t.type(password, t.byTag(TakeoverInputIDPassPopup::PASSWORD_EDIT_BOX_TAG)))
                    return false;
                t.note("type the password");
            } else if (t.counter("entered") == 2) {
                if (!t.tapSprite(kExecute))
                    return false;
            } else {
                return false;  // waiting for the answer
            }
            ++t.counter("entered");
            return true;
        },
        0.3);
    // A rule's message box has an OK button; the progress message has none.
    typed.on(
        "TakeoverScene", "PopupModalLayer",
        [](Turn& t) { return t.sprite(kOk) != nullptr && t.fail("the entry was refused"); }, 0.3);
    road.legs.push_back(typed);
}

Leg backToStartPage() {
    Leg leg("the start page (StartPageScene)", "");
    // The start page is back; its own popups (consent, notice) may follow at once.
    leg.ends = [](Turn& t) { return t.screenClass() == "StartPageScene"; };
    leg.on(
        "TakeoverScene", [](Turn& t) { return t.tapSprite("Common/sorelune_btn_back.png"); }, 0.3);
    return leg;
}

}  // namespace

bool transferRegisterRoad(const std::string& args, Road& road, std::string& error) {
    std::string id, password;
    if (!splitArgs(args, id, password, error))
        return false;
    road.legs.push_back(toTransferScreen());
    enter(road, false, id, password);

    Leg result("the registration's result closed", "");
    result.ends = [](Turn& t) { return t.popupClass() == "TakeoverInputIDPassPopup"; };
    result.on(
        "TakeoverScene", "TakeoverPopup",
        [](Turn& t) {
            if (resultOf(t) != TAKEOVER_RESULT_REGIST_DONE)
                return t.fail("not the registration's result");
            return t.tapSprite("Common/sorelune_btn_cancel.png");
        },
        0.5);
    road.legs.push_back(result);

    Leg close("the transfer screen without the entry popup", "TakeoverScene");
    close.on(
        "TakeoverScene", "TakeoverInputIDPassPopup", [](Turn& t) { return t.tapSprite(kClose); }, 0.3);
    road.legs.push_back(close);
    road.legs.push_back(backToStartPage());
    return true;
}

bool transferRestoreRoad(const std::string& args, Road& road, std::string& error) {
    std::string id, password;
    if (!splitArgs(args, id, password, error))
        return false;
    road.legs.push_back(toTransferScreen());
    enter(road, true, id, password);

    // OK on the restore's result; the screen then takes the entry popup away by itself.
    Leg result("the transfer screen after the restore", "TakeoverScene");
    result.on(
        "TakeoverScene", "TakeoverPopup",
        [](Turn& t) {
            if (resultOf(t) != TAKEOVER_RESULT_TRANSFER_DONE)
                return t.fail("not the restore's result");
            return t.tapSprite(kOk);
        },
        0.5);
    result.on("TakeoverScene", "TakeoverInputIDPassPopup", [](Turn& t) { return t.wait(); });
    road.legs.push_back(result);
    road.legs.push_back(backToStartPage());
    return true;
}

}  // namespace autoplay
