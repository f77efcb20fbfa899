/*
 * Checks the simulated Java host as native code sees it: which methods are registered, what they
 * answer and which native callbacks they send. Calls go through the shared Java bridge, and their
 * effects are read from recorded reports or from the state that the activity and file parts hand
 * out. Movie and dialog callbacks are sent from the frame hook, so nothing arrives until a test
 * steps frames. The fixture installs the host before each test and uninstalls it afterwards, and
 * one derived fixture changes the device settings before the install.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "JavaHostFixture.h"

using javahost::JavaNatives;
using korrin2d::JavaArgs;
using korrin2d::JavaValue;

namespace {

// Three strings in and no result, the form shared by both mail methods.
const char* const kStr3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

class JavaHost : public JavaHostFixture {};

// Every static method the system calls exists under its exact class path, name and signature.
TEST_F(JavaHost, RegistersEveryClassWithTheExactSignatures) {
    struct M {
        const char* cls;
        const char* method;
        const char* sig;
    };
    const char* adg = "jp/co/velnari/ad/AdGenerationBridge";
    const char* admob = "jp/co/velnari/ad/AdmobBridge";
    // The signature is part of the lookup, so a changed argument type fails even if the name still
    // matches. For example, (IFI)V takes an int, a float and an int and returns nothing.
    std::vector<M> methods = {
        {kActivity, "showAidExit", "()V"},
        {kActivity, "playOpeningMovie", "(IFI)V"},
        {kActivity, "stopOpeningMovie", "()V"},
        {kActivity, "RequestLocalPush", "(ILjava/lang/String;Ljava/lang/String;)V"},
        {kActivity, "CancelLocalPush", "(Ljava/lang/String;)V"},
        {kActivity, "getVersionCode", "()I"},
        {kActivity, "initAdgRect", "(Ljava/lang/String;I)V"},
        {kActivity, "showAdgRect", "(ZLjava/lang/String;I)V"},
        {kActivity, "showSelectLangListView", "(I)V"},
        {kActivity, "initAdmobNativeAd", "(Ljava/lang/String;)V"},
        {kActivity, "showAdmobNativeAd", "()V"},
        {kActivity, "hideAdmobNativeAd", "()V"},
        {kActivity, "getDeviceManufacturer", "()Ljava/lang/String;"},
        {kActivity, "sendMail", kStr3},
        {kActivity, "launchUrl", "(Ljava/lang/String;)V"},
        {kActivity, "sendMailForReview", kStr3},
        {kActivity, "addWebView", "(Ljava/lang/String;)V"},
        {kActivity, "closeWebView", "()V"},
        {kActivity, "goURL", "(Ljava/lang/String;I)V"},
        {kActivity, "isTablet", "()Z"},
        {kActivity, "showAdWall", "()V"},
        {kActivity, "resetReviewStatus", "()V"},
        {kActivity, "showRecmWebView", "(Ljava/lang/String;)V"},
        {kActivity, "ServiceRequestLocalLeft", "(Ljava/lang/String;FFFFI)V"},
        {kActivity, "ServiceRequestLocalCenter", "(Ljava/lang/String;FFFFI)V"},
        {kActivity, "ServiceRemove", "(I)V"},
        {kActivity, "ServiceExist", "(I)I"},
        {kFileUtil, "getExternalStorageDirectory", "()Ljava/lang/String;"},
        {kFileUtil, "mkdirs", "(Ljava/lang/String;)V"},
        {kFileUtil, "updateGallery", "(Ljava/lang/String;)V"},
        {kFileUtil, "createUUID", "()Ljava/lang/String;"},
        {kFileUtil, "getPackageName", "()Ljava/lang/String;"},
        {kFileUtil, "copyToClipboard", "(Ljava/lang/String;)V"},
        {"jp/co/velnari/game/DebugUtil", "startTouchEvent", "()V"},
        {"jp/co/velnari/game/DebugUtil", "stopTouchEvent", "()V"},
        {"jp/co/velnari/game/PermissionActivity", "getStoragePermission", "()Z"},
        {"jp/co/velnari/game/PermissionActivity", "showStoragePermissionDiarog", "()V"},
        {adg, "initializeRewardedVideo", "(ILjava/lang/String;I)Z"},
        {admob, "initializeRewardedVideo", "(ILjava/lang/String;Ljava/lang/String;I)Z"},
        {"jp/co/velnari/privacysettings/PrivacySettingsBridge", "consentPrivacyPolicy", "()Z"},
        {"jp/co/velnari/privacysettings/PrivacySettingsBridge", "dissentPrivacyPolicy", "()Z"},
        {"jp/co/velnari/privacysettings/PrivacySettingsBridge", "consentExternalStorageAccess", "()Z"},
        {"jp/co/velnari/privacysettings/PrivacySettingsBridge", "isAllowedExternalStorageAccess", "()Z"},
        {"jp/co/velnari/tracking/AdbrixBridge", "initialize", "()Z"},
        {"jp/co/velnari/tracking/AdjustBridge", "initialize", "(Ljava/lang/String;I)Z"},
    };
    // These twelve methods have the same form on both networks. The rewarded video's set-up
    // differs between them and so is listed above, once for each.
    for (const char* cls : {adg, admob}) {
        for (const M& m : std::vector<M>{{cls, "initializeBanner", "(ILjava/lang/String;IIIDZ)Z"},
                                         {cls, "loadBanner", "(I)Z"},
                                         {cls, "showBanner", "(I)Z"},
                                         {cls, "showStaticBanner", "(I)Z"},
                                         {cls, "hideBanner", "(I)Z"},
                                         {cls, "initializeInterstitial", "(ILjava/lang/String;ZII)Z"},
                                         {cls, "loadInterstitial", "(I)Z"},
                                         {cls, "showInterstitial", "(I)Z"},
                                         {cls, "showStaticInterstitial", "(I)Z"},
                                         {cls, "hideInterstitial", "(I)Z"},
                                         {cls, "loadRewardedVideo", "(I)Z"},
                                         {cls, "showRewardedVideo", "(I)Z"}})
            methods.push_back(m);
    }
    auto* bridge = korrin2d::JavaBridge::getInstance();
    for (const M& m : methods)
        EXPECT_TRUE(bridge->hasMethod(m.cls, m.method, m.sig)) << m.cls << "." << m.method << m.sig;
    // Each network has only its own form of the rewarded video's set-up.
    EXPECT_FALSE(
        bridge->hasMethod(adg, "initializeRewardedVideo", "(ILjava/lang/String;Ljava/lang/String;I)Z"));
    EXPECT_FALSE(bridge->hasMethod(admob, "initializeRewardedVideo", "(ILjava/lang/String;I)Z"));

    // Uninstalling has to take the classes off the bridge. TearDown calls uninstall() again after
    // this, so a second call must be tolerated.
    host->uninstall();
    EXPECT_FALSE(bridge->hasClass(kActivity));
    EXPECT_FALSE(bridge->hasClass(admob));
}

TEST_F(JavaHost, StartUpReportsTheTimeZoneOffsetOnTheInstallingThread) {
    auto r = JavaNatives::reports("Java_jp_co_velnari_game_MainActivity_setTimezoneOffset");
    ASSERT_EQ(r.size(), 1u);
    // The fixture's clock is 9 * 3600 seconds ahead of UTC, and the report is in minutes: 32400 /
    // 60 = 540.
    EXPECT_EQ(r[0].args, (JavaArgs{540}));
    // SetUp runs on the test's thread, so this report is made within install() and not handed to
    // another thread as ad reports are.
    EXPECT_EQ(r[0].thread, std::this_thread::get_id());
}

TEST_F(JavaHost, AnswersDeviceFactsOfARealInstall) {
    EXPECT_EQ(call(kActivity, "getVersionCode", "()I"), JavaValue(1));
    EXPECT_EQ(call(kActivity, "getDeviceManufacturer", "()Ljava/lang/String;"), JavaValue("Simulator"));
    EXPECT_EQ(call(kFileUtil, "getPackageName", "()Ljava/lang/String;"),
              JavaValue("jp.co.velnari.lirae.games.sorelune"));

    std::set<std::string> ids;
    // A version 4 UUID starts its third group with 4 and its fourth with 8, 9, a or b.
    std::regex v4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    for (int i = 0; i < 20; ++i) {
        std::string id = call(kFileUtil, "createUUID", "()Ljava/lang/String;").asString();
        EXPECT_TRUE(std::regex_match(id, v4)) << id;
        ids.insert(id);
    }
    // The set drops duplicates, so 20 entries mean that all 20 IDs differ.
    EXPECT_EQ(ids.size(), 20u);

    std::string dir = call(kFileUtil, "getExternalStorageDirectory", "()Ljava/lang/String;").asString();
    EXPECT_EQ(dir, writable + "ExternalStorage");
    // The folder is there without any mkdirs call, so the app can use the path as soon as it has
    // it.
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

// The app may only make folders in its external storage; a path that climbs out is refused.
TEST_F(JavaHost, MakesFoldersOnlyInsideTheExternalStorage) {
    std::string dir = call(kFileUtil, "getExternalStorageDirectory", "()Ljava/lang/String;").asString();
    call(kFileUtil, "mkdirs", "(Ljava/lang/String;)V", {dir + "/Quenlith/stills"});
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/Quenlith/stills"));
    // This path begins with the storage folder but resolves to a sibling of it, so comparing the
    // unresolved text would let it through.
    call(kFileUtil, "mkdirs", "(Ljava/lang/String;)V", {dir + "/../escaped"});
    // The storage path is a plain text prefix of this one too, yet it names another folder. The
    // check has to respect the path separator.
    call(kFileUtil, "mkdirs", "(Ljava/lang/String;)V", {writable + "ExternalStorageX"});
    EXPECT_FALSE(std::filesystem::exists(writable + "escaped"));
    EXPECT_FALSE(std::filesystem::exists(writable + "ExternalStorageX"));
    // The one accepted call is recorded once although it made two nested folders, and the refused
    // calls leave no record.
    EXPECT_EQ(host->fileUtil().state().madeFolders.size(), 1u);

    call(kFileUtil, "updateGallery", "(Ljava/lang/String;)V", {dir + "/Quenlith/a_1.jpg"});
    call(kFileUtil, "copyToClipboard", "(Ljava/lang/String;)V", {"sample"});
    EXPECT_EQ(host->fileUtil().state().galleryPaths, std::vector<std::string>{dir + "/Quenlith/a_1.jpg"});
    EXPECT_EQ(host->fileUtil().state().clipboard, "sample");
}

// The movie ends after exactly its frame time, on the frame hook (the main thread); a stop cancels it.
TEST_F(JavaHost, OpeningMovieEndsAfterItsFrameTime) {
    const std::string end = "Java_jp_co_velnari_game_MainActivity_openingMovieEnd";
    call(kActivity, "playOpeningMovie", "(IFI)V", {1, 0.66f, 3});
    // This is a copy taken now, so the check after the movie has ended must ask for the state
    // again.
    auto s = host->activity().state();
    EXPECT_TRUE(s.moviePlaying);
    EXPECT_EQ(s.movieLanguage, 3);
    EXPECT_FLOAT_EQ(s.movieVolume, 0.66f);
    // 180 steps of 1/60 s make 3 seconds, so after 179 the movie must still run and the next step
    // must end it. The steps are floats, and rounding must not push the end to a later frame.
    frames(179);
    EXPECT_EQ(reported(end), 0u);
    frames(1);
    ASSERT_EQ(reported(end), 1u);
    EXPECT_EQ(JavaNatives::reports(end)[0].thread, std::this_thread::get_id());
    EXPECT_FALSE(host->activity().state().moviePlaying);

    call(kActivity, "playOpeningMovie", "(IFI)V", {0, 1.0f, 0});
    frames(60);
    call(kActivity, "stopOpeningMovie", "()V");
    // The movie was stopped after 60 frames. 300 more go well past the 180 that the first one
    // took, so a count still at 1 shows that the stop cancels the end and sends no report of its
    // own.
    frames(300);
    EXPECT_EQ(reported(end), 1u);
}

TEST_F(JavaHost, MainThreadDialogsAnswerAsTold) {
    const std::string korrinEnd = "Java_jp_co_velnari_game_MainActivity_korrinEnd";
    const std::string picked = "Java_jp_co_velnari_game_MainActivity_onSelectedLanguage";
    const std::string mail = "Java_jp_co_velnari_game_MainActivity_onSendMailResult";

    call(kActivity, "showAidExit", "()V");
    EXPECT_EQ(reported(korrinEnd), 0u);  // not inside the Java call
    // The answer waits for the next frame step, so the native callback never runs while the caller
    // is still inside its Java call.
    frames(1);
    EXPECT_EQ(reported(korrinEnd), 1u);

    call(kActivity, "showSelectLangListView", "(I)V", {3});
    call(kActivity, "sendMailForReview", kStr3, {"support@example", "subject", "body"});
    // Thirty frames are half a second of host time, within which both answers must have come.
    frames(30);
    ASSERT_EQ(reported(picked), 1u);
    // The language picked is the one passed to the list, here 3.
    EXPECT_EQ(JavaNatives::reports(picked)[0].args, (JavaArgs{3}));
    EXPECT_EQ(JavaNatives::reports(mail)[0].args, (JavaArgs{1}));

    // This is a copy, so the changes below take effect only when setBehaviour() hands it back.
    auto b = host->activity().behaviour();
    b.exitDialogEndsApp = false;
    b.languagePicked = false;
    b.reviewMailResult = javahost::Answer::Never;
    host->activity().setBehaviour(b);
    call(kActivity, "showAidExit", "()V");
    call(kActivity, "showSelectLangListView", "(I)V", {0});
    call(kActivity, "sendMailForReview", kStr3, {"a", "b", "c"});
    // Ten seconds of frames, far more than the half second the answers needed before, so that a
    // late answer would still be caught.
    frames(600);
    // All three counts stay at the first round's value, so the second round answered nothing.
    EXPECT_EQ(reported(korrinEnd), 1u);
    EXPECT_EQ(reported(picked), 1u);
    EXPECT_EQ(reported(mail), 1u);
    // Requests are recorded whether or not they are answered, so both rounds count here and in the
    // mails.
    EXPECT_EQ(host->activity().state().exitDialogs, 2);
    EXPECT_EQ(host->activity().state().mails.size(), 2u);
}

TEST_F(JavaHost, LocalPushOfATagReplacesTheLastAndCancels) {
    const char* sig = "(ILjava/lang/String;Ljava/lang/String;)V";
    call(kActivity, "RequestLocalPush", sig, {259200, "first", "push_app_return"});
    call(kActivity, "RequestLocalPush", sig, {100, "hearts", "push_event_recovery"});
    // This repeats the first tag, so the three requests leave two entries and the later text
    // stays.
    call(kActivity, "RequestLocalPush", sig, {259200, "second", "push_app_return"});
    // auto copies the map, so the check after the cancel has to fetch the state again to see the
    // entry gone.
    auto pushes = host->activity().state().localPushes;
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes["push_app_return"].text, "second");
    call(kActivity, "CancelLocalPush", "(Ljava/lang/String;)V", {"push_event_recovery"});
    EXPECT_EQ(host->activity().state().localPushes.count("push_event_recovery"), 0u);
}

TEST_F(JavaHost, RecordsEveryCallWhileInstalled) {
    call(kActivity, "showAdgRect", "(ZLjava/lang/String;I)V", {true, "100100", 2});
    // The bridge keeps the arguments of each call in order, so the test can compare the whole list
    // at once.
    auto calls = korrin2d::JavaBridge::getInstance()->recordedCalls(kActivity, "showAdgRect");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (JavaArgs{true, "100100", 2}));
    EXPECT_TRUE(host->activity().state().adgViews["100100"].visible);
}

// Gives the host other device settings through configure(), which the fixture calls before
// install(). Set any later, they would miss the time zone report that is sent during the install.
class JavaHostSettings : public JavaHostFixture {
protected:
    void configure(host::HostSettings& s) override {
        s.parse(
            "version_code = 7\nmanufacturer = HUAWEI\ndevice_language = 4\ntimezone_offset_minutes = -300\n");
    }
};

TEST_F(JavaHostSettings, DeviceFactsComeFromTheSettings) {
    EXPECT_EQ(call(kActivity, "getVersionCode", "()I"), JavaValue(7));
    EXPECT_EQ(call(kActivity, "getDeviceManufacturer", "()Ljava/lang/String;"), JavaValue("HUAWEI"));
    // The language reaches the engine's device class through the install, with no Java call needed
    // to fetch it.
    EXPECT_EQ(korrin2d::Device::getLanguage(), 4);
    // The offset from the settings wins over the device clock, whose 9 hours would have given 540.
    EXPECT_EQ(JavaNatives::reports("Java_jp_co_velnari_game_MainActivity_setTimezoneOffset")[0].args,
              (JavaArgs{-300}));
}

}  // namespace
