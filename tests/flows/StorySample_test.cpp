// The sample scenario set read to its end in each language, the way a player reads it: a tap finishes the
// message being typed or shows the next one, a choice is taken by tapping its text.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/LabelAttributedTTF.h"
#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "harness/SystemWorld.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/script/LuaEngine.h"
#include "korrin2d/scene/Label.h"
#include "story/PrologueEndPopup.h"
#include "story/ScenarioEndModalLayer.h"
#include "story/StoryPlayerWorld.h"
#include "album/AddStillModalLayer.h"
#include "scenes/TitleScene.h"

namespace {

// A language with the answer texts as its scenario shows them; they are used to find the label to
// tap, so they must match the sample files.
struct Language {
    int id;
    const char* folder;
    const char* thank;  // the two answers of varen 1/1
    const char* ink;
};

const std::vector<Language> kLanguages = {
    {LanguageManager::LANGUAGE_ENGLISH, "en", "Thank him for yesterday", "Ask about the ink"},
    {LanguageManager::LANGUAGE_FRENCH, "fr", "Le remercier pour hier", "Lui parler de l'encre"},
    {LanguageManager::LANGUAGE_GERMAN, "de", "Mich für gestern bedanken", "Nach der Tinte fragen"},
};

class Reader {
public:
    // The language is chosen before the search paths are updated, since the paths follow it. The
    // names go into the store for the stories to use: the test later looks for "Mira" in the
    // messages.
    Reader(StoryPlayerWorld& world, const Language& language) : w(world), h(world.harness()) {
        LanguageManager* languages = LanguageManager::getInstance();
        languages->setSelectedLanguage(language.id);
        languages->updateSearchPath();
        w.store()->setStringForKey("first_name", "Mira");
        w.store()->setStringForKey("last_name", "Solen");
    }

    // Taps until `done` holds (or a choice is on offer, when `choice` is given, which is then tapped).
    bool readUntil(const std::function<bool()>& done, const char* choice = nullptr, int maxTaps = 80) {
        // Each round runs frames, looks for the end and only then taps, so that no tap lands on
        // the screen that follows the story.
        for (int i = 0; i < maxTaps; ++i) {
            h.runFor(0.4);
            if (done()) {
                return true;
            }
            if (choice) {
                // Until the answer's label appears, the taps go to the message window as usual.
                // Once it is tapped, choice is cleared, so a later label with the same text is not
                // taken for a second choice.
                if (korrin2d::Label* answer = h.findLabel(choice)) {
                    h.tap(answer);
                    choice = nullptr;
                    continue;
                }
            }
            h.tapAt(korrin2d::Vec2(320, 500));
            // Taken after each tap without sorting out repeats or empty texts: the messages are
            // searched at the end, not counted.
            messages.push_back(currentMessage());
        }
        // The last tap may have brought the end, so it is asked once more before giving up.
        return done();
    }

    std::string currentMessage() {
        StoryScene* player = StoryScene::getRunningStoryScene();
        korrin2d::Node* window = player ? player->getChildByTag(20) : nullptr;
        auto* label = window ? dynamic_cast<LabelAttributedTTF*>(window->getChildByTag(3)) : nullptr;
        return label ? label->getFullText() : "";
    }

    // The world must outlive the reader, which holds references into it. The messages pile up over
    // all calls of readUntil, so the checks at the end cover each path read.
    StoryPlayerWorld& w;
    testing_support::Harness& h;
    std::vector<std::string> messages;
};

bool homeShown(testing_support::Harness& h) {
    return h.find<TitleScene>() != nullptr;
}

}  // namespace

class StorySample : public ::testing::TestWithParam<Language> {};

// All paths share one world and one store, so the order matters: 1/2 reacts to the flag that 1/1
// has just written, and the progress values build on the stories before.
TEST_P(StorySample, EveryPathReadsToItsEnd) {
    const Language& language = GetParam();
    StoryPlayerWorld w(true);
    Reader r(w, language);
    testing_support::Harness& h = w.harness();

    // The common prologue: two stories in one player, then its end popup.
    w.start(CHARA_ID_PROLOGUE, MODE_TYPE_PROLOGUE, EVENT_ID_MAIN, 1, 1, 1);
    ASSERT_TRUE(r.readUntil([&] { return h.find<PrologueEndPopup>() != nullptr; })) << h.dumpTree();

    // Route 1/1 with each answer, then 1/2, which reacts to it.
    std::vector<std::string> reactions;
    for (const char* answer : {language.thank, language.ink}) {
        SCOPED_TRACE(answer);
        w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
        ASSERT_TRUE(r.readUntil([&] { return homeShown(h); }, answer)) << h.dumpTree();
        // This compares pointers, not texts. It works because answer was copied from the fields of
        // this same language object.
        EXPECT_EQ(w.store()->getStringForKey("story_flag"), answer == language.thank ? "1_1_a" : "1_1_b");
        EXPECT_EQ(w.store()->getIntegerForKey("story_varen_1_1_1"), 2);
        EXPECT_EQ(w.store()->getStringForKey("story_progress_0"), "1,1,2");
        w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 2, 1);
        // Read before any tap, so this is the opening message of 1/2, the place where the two
        // answers must lead to different texts.
        reactions.push_back(r.currentMessage());
        ASSERT_TRUE(r.readUntil([&] { return homeShown(h); }));
        EXPECT_EQ(w.store()->getStringForKey("story_progress_0"), "1,1,3");
    }
    EXPECT_NE(reactions[0], reactions[1]);

    // The normal and the bonus version of 2/4.
    for (int scene : {1, 2}) {
        StoryScene* player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 2, 4, scene);
        ASSERT_TRUE(r.readUntil([&] { return homeShown(h); }));
        // Starting at scene 1 or at scene 2, the story ends in scene 3.
        EXPECT_EQ(player->scene_num, 3);
    }
    EXPECT_EQ(w.store()->getIntegerForKey("story_varen_2_1_4"), 2);

    // The normal ending: five stories, the fifth opens the route-finished dialog.
    for (int story = 1; story <= 5; ++story) {
        w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 15, story, 1);
        // Stories 1 to 4 lead back to the title scene. The fifth stops at the dialog, so waiting
        // for the title there would use up the taps and fail.
        if (story < 5) {
            ASSERT_TRUE(r.readUntil([&] { return homeShown(h); }));
        } else {
            ASSERT_TRUE(r.readUntil([&] { return h.find<ScenarioEndModalLayer>() != nullptr; }));
        }
    }
    EXPECT_EQ(w.store()->getIntegerForKey("story_cleared_flag_normal_0"), 1);
    // After the last story the progress is back at the first story of 15, not at a sixth.
    EXPECT_EQ(w.store()->getStringForKey("story_progress_0"), "15,1,1");

    // The event story.
    w.start(CHARA_ID_VAREN, MODE_TYPE_EVENT, EVENT_ID_2001, 1, 1, 1);
    ASSERT_TRUE(r.readUntil([&] { return homeShown(h); }));
    EXPECT_EQ(w.store()->getIntegerForKey("story_varen_2001_1_1_1"), 2);
    EXPECT_EQ(w.store()->getStringForKey("event_story_progress_0_2001"), "1,1,2");

    // The log belongs to the one world, so these two checks cover all the stories read above.
    EXPECT_FALSE(w.log().contains("error="));
    EXPECT_FALSE(w.log().contains("LuaStack::"));
    // Finding no "{first}" would also hold if no message had been read at all; seeing the name at
    // least once shows that texts arrived and were filled in.
    bool named = false;
    for (const std::string& message : r.messages) {
        EXPECT_EQ(message.find("{first}"), std::string::npos) << message;
        named = named || message.find("Mira") != std::string::npos;
    }
    EXPECT_TRUE(named);
}

INSTANTIATE_TEST_SUITE_P(Languages, StorySample, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             // Cases are named en, fr and de in the test output in place of an
                             // index.
                             return std::string(info.param.folder);
                         });

TEST(StorySampleStrings, EveryValueKeepsItsKeysConversions) {
    const std::regex entry("^\"([^\"]*)\"\\s*=\\s*\"([^\"]*)\";$");
    const std::regex conversion("%[0-9.]*[sdf]");
    // Joins the conversions of a text in their order: "%.1f of %d" gives "%.1f%d". Two texts are
    // equal here only if they have the same conversions in the same order, so a translation that
    // swaps two of them fails.
    auto conversions = [&](const std::string& text) {
        std::string out;
        for (std::sregex_iterator it(text.begin(), text.end(), conversion), end; it != end; ++it) {
            out += it->str();
        }
        return out;
    };
    for (const char* folder : {"en", "fr", "de"}) {
        std::ifstream file(std::string(SORELUNE_SOURCE_DIR) + "/resources/" + folder +
                           "/Localizable.strings");
        ASSERT_TRUE(file) << folder;
        std::stringstream text;
        text << file.rdbuf();
        const std::string all = text.str();
        // Entries may span lines (a "\n" in a key is a real line break): read each "key" = "value"; pair.
        const std::regex pair("\"([^\"]*)\"\\s*=\\s*\"([^\"]*)\";");
        size_t count = 0;
        for (std::sregex_iterator it(all.begin(), all.end(), pair), end; it != end; ++it) {
            const std::string key = (*it)[1];
            const std::string value = (*it)[2];
            // The pattern lets a value hold anything but a quote, line breaks included, so the
            // separators of the file format are ruled out here.
            EXPECT_EQ(value.find(';'), std::string::npos) << folder << ": " << key;
            EXPECT_EQ(value.find('='), std::string::npos) << folder << ": " << key;
            // A key that is the source text keeps its conversions; a symbolic key (letters, digits and
            // underscores, such as "TakeOverContain") names its conversions in the value alone.
            const bool symbolic = std::regex_match(key, std::regex("[A-Za-z0-9_]+"));
            if (!symbolic) {
                EXPECT_EQ(conversions(key), conversions(value)) << folder << ": " << key;
            }
            ++count;
        }
        // Without a lower bound, a file in which the pattern finds nothing would pass the loop
        // unchecked.
        EXPECT_GT(count, 90u);
        std::map<std::string, std::string> table;
        // The same text goes through the game's own parser. The first key looked up has real line
        // breaks in it, so it must come out whole and not be cut at the end of a line.
        LanguageManager::parseLocalizableStrings(all, table);
        EXPECT_EQ(table.count("プロローグを読み終わりました\n遊び方を確認してから\n彼との恋愛を楽しんでね♪"),
                  1u);
        EXPECT_EQ(table.count("ストーリー残数を%d回復しました"), 1u);
    }
    (void)entry;
}

namespace {

// The services the launch callback makes before any story: the design size, language and search paths, audio.
bool launchForStories() {
    // The empty scene gives the director something to run, so the test can bring in a story with
    // replaceScene as soon as the boot is done.
    korrin2d::Director* director = korrin2d::Director::getInstance();
    testing_support::Harness::setSystemDesign();
    LanguageManager::getInstance();
    AudioManager::getInstance();
    director->runWithScene(korrin2d::Scene::create());
    return true;
}

// Up to 60 rounds of 0.4 seconds, about 24 seconds of game time. The title is looked for between
// the frames and the tap, so the home screen itself is not tapped.
bool readToTheHomeScreen(testing_support::SystemWorld& world) {
    for (int i = 0; i < 60; ++i) {
        world.runFor(0.4);
        if (world.harness().find<TitleScene>()) {
            return true;
        }
        world.harness().tapAt(korrin2d::Vec2(320, 500));
    }
    return false;
}

// Lua owns the text, so it is copied before the pop, which leaves the stack as it was. A global
// that is not set gives "", while a number passes lua_isstring too and comes back as text.
std::string luaGlobal(const char* name) {
    lua_State* L = korrin2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    lua_getglobal(L, name);
    const std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return value;
}

}  // namespace

// A story is read in each of two processes, with a Lua global set during the first. After the
// restart the global must be gone while the store still has the first story's record.
TEST(StorySampleSystem, RestartBetweenTwoStoriesStartsAFreshScriptState) {
    testing_support::SystemWorldOptions options;
    options.app = testing_support::Harness::launching(launchForStories);
    testing_support::SystemWorld world(options);
    world.presetString("first_name", "Mira");
    ASSERT_TRUE(world.boot());

    // Here the numbers are 2, 1, 4, 1 where w.start above takes 2, 4, 1; both end in the key
    // story_varen_2_1_4.
    korrin2d::Director::getInstance()->replaceScene(StoryScene::scene(
        CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 2, 1, 4, 1, 0, false, CHARA_ID_VAREN));
    world.runFor(0.2);
    // Set while the story is running, so it lands in the script state that the player uses.
    ASSERT_TRUE(korrin2d::LuaEngine::getInstance()->executeString("survivor = 'first process'"));
    ASSERT_TRUE(readToTheHomeScreen(world));
    EXPECT_EQ(world.harness().store()->getIntegerForKey("story_varen_2_1_4"), 2);

    ASSERT_TRUE(world.restart());
    korrin2d::Director::getInstance()->replaceScene(StoryScene::scene(
        CHARA_ID_VAREN, MODE_TYPE_EVENT, EVENT_ID_2001, 1, 1, 1, 1, 0, false, CHARA_ID_VAREN));
    world.runFor(0.2);
    EXPECT_EQ(luaGlobal("survivor"), "");
    // An engine that had loaded nothing would also give "" for survivor. This global shows that
    // the story scripts ran in the new state; 20 is also the tag currentMessage looks the window
    // up by.
    EXPECT_EQ(luaGlobal("STORY_WINDOW_TAG"), "20");
    ASSERT_TRUE(readToTheHomeScreen(world));
    // Written before the restart and not touched since, so it must have come back from the stored
    // file.
    EXPECT_EQ(world.harness().store()->getIntegerForKey("story_varen_2_1_4"), 2);
    EXPECT_EQ(world.harness().store()->getIntegerForKey("story_varen_2001_1_1_1"), 2);
    EXPECT_FALSE(world.log().contains("error="));
}
