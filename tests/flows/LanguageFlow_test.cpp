// The language road of a first start and of a change from the menu, with the app's own start-up, the
// simulated Java part's language list and the local peers.
#include <gtest/gtest.h>

#include "core/LanguageManager.h"
#include "harness/SystemWorld.h"
#include "java/JavaHost.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/storage/UserDefault.h"
#include "scenes/LangSelectScene.h"

namespace {

bool shown(testing_support::SystemWorld& world, const char* className) {
    if (dynamic_cast<korrin2d::TransitionScene*>(korrin2d::Director::getInstance()->getRunningScene()))
        return false;
    return world.harness().findByClassName(className) != nullptr;
}

// Waits for the popup, lets it open, and presses its OK.
template <class Popup>
void pressOk(testing_support::SystemWorld& world) {
    ASSERT_TRUE(world.runUntil([&] { return world.harness().find<Popup>() != nullptr; }, 5.0))
        << world.harness().dumpTree();
    world.runFor(0.3);
    Popup* popup = world.harness().find<Popup>();
    ASSERT_TRUE(world.harness().tap(world.harness().findSprite("Common/sorelune_btn_ok.png", popup)));
    world.step(2);
}

}  // namespace

TEST(LanguageFlow, FrenchAtTheFirstStartThenGermanFromTheMenuComesBackAfterTheRestart) {
    testing_support::SystemWorldOptions options;
    options.settings = "language_pick = 3\n";
    testing_support::SystemWorld world(options);
    ASSERT_TRUE(world.boot());

    // Splash → language choice → the Java list's pick of French → OK → OK → the start page, in French.
    ASSERT_TRUE(world.runUntil([&] { return shown(world, "LangSelectScene"); }, 5.0));
    pressOk<LangChangePopup>(world);
    pressOk<LangChangeFinishPopup>(world);
    ASSERT_TRUE(world.runUntil([&] { return shown(world, "StartPageScene"); }, 3.0))
        << world.harness().dumpTree();
    EXPECT_EQ(korrin2d::UserDefault::getInstance()->getIntegerForKey("selected_language", -1), 3);
    EXPECT_EQ(LanguageManager::getInstance()->LocalizedString("プロローグをスキップしますか？", "none"),
              "Passer le prologue ?");

    // From the menu: German, whose privacy policy was never consented to → the restart popup → exit 0.
    auto behaviour = world.java().activity().behaviour();
    behaviour.languagePick = 4;
    world.java().activity().setBehaviour(behaviour);
    korrin2d::Director::getInstance()->replaceScene(LangSelectScene::scene(true));
    pressOk<LangChangePopup>(world);
    pressOk<LangChangeFinishPopup>(world);
    pressOk<LangChangeRestartPopup>(world);
    EXPECT_EQ(world.harness().endCalls(), 1);
    EXPECT_EQ(world.harness().exitCalls(), 1);
    EXPECT_EQ(world.harness().lastExitStatus(), 0);

    // The next start runs in German from the beginning.
    ASSERT_TRUE(world.restart());
    EXPECT_EQ(LanguageManager::getInstance()->getSelectedLanguage(), 4);
    EXPECT_EQ(LanguageManager::getInstance()->LocalizedString("プロローグをスキップしますか？", "none"),
              "Den Prolog überspringen?");
}
