/*
 * Checks how the host's settings are filled: defaults first, then lines parsed from text, then
 * local peer addresses for keys still open, and finally a round trip through a file. Reads as a
 * number or boolean take a fallback, used when the key is absent or a number cannot be read.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HostSettings.h"
#include "korrin2d/base/Log.h"

namespace {

TEST(HostSettings, ParsesKeyValueLinesOverTheDefaults) {
    host::HostSettings s;
    EXPECT_EQ(s.getInt(host::HostSettings::kVersionCode, 0), 1);
    EXPECT_EQ(s.get(host::HostSettings::kPackageName), "jp.co.velnari.lirae.games.sorelune");
    EXPECT_EQ(s.get(host::HostSettings::kManufacturer), "Simulator");

    // The empty sink swallows whatever is logged about the malformed lines and is taken out again
    // after the parse.
    korrin2d::setLogSink([](const std::string&) {});
    s.parse(
        "# comment\n\n  app_id =  my_app  \nversion_code=x\nno equals sign\n=empty key\nurl = "
        "http://a/b?c=d\n"
        "app_id = later_wins\nflag = YES\n");
    korrin2d::setLogSink(nullptr);
    EXPECT_EQ(s.get(host::HostSettings::kAppId), "later_wins");
    // The x has replaced the default of 1, so the caller's fallback of 5 comes back and not 1.
    EXPECT_EQ(s.getInt(host::HostSettings::kVersionCode, 5), 5);  // not a number
    // Only the first equals sign splits the line, so the one in c=d stays in the value.
    EXPECT_EQ(s.get("url"), "http://a/b?c=d");
    EXPECT_TRUE(s.getBool("flag", false));
    EXPECT_TRUE(s.getBool("absent", true));
    EXPECT_FALSE(s.has("no equals sign"));
}

// The host URLs default to the local peers the host started, unless the file names them.
TEST(HostSettings, LocalPeersFillOnlyWhatTheFileLeftOpen) {
    host::HostSettings s;
    s.parse("time_service_url = https://time.example\n");
    s.useLocalPeer(host::HostSettings::kStaticHostUrl, "http://127.0.0.1:4567");
    s.useLocalPeer(host::HostSettings::kTimeServiceUrl, "http://127.0.0.1:4568");
    EXPECT_EQ(s.get(host::HostSettings::kStaticHostUrl), "http://127.0.0.1:4567");
    EXPECT_EQ(s.get(host::HostSettings::kTimeServiceUrl), "https://time.example");
}

TEST(HostSettings, SavesAndLoadsTheFile) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "k2d-settings-XXXXXX").string();
    // mkdtemp fills in the name in place, so tmpl is the real directory from here on.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    std::string path = tmpl + "/host.conf";
    host::HostSettings a;
    a.set(host::HostSettings::kSupportAddress, "help@example.org");
    a.set("custom", "kept");
    ASSERT_TRUE(a.save(path));
    host::HostSettings b;
    ASSERT_TRUE(b.load(path));
    EXPECT_EQ(b.get(host::HostSettings::kSupportAddress), "help@example.org");
    EXPECT_EQ(b.get("custom"), "kept");
    korrin2d::setLogSink([](const std::string&) {});
    EXPECT_FALSE(b.load(tmpl + "/missing.conf"));
    korrin2d::setLogSink(nullptr);
    std::filesystem::remove_all(tmpl);
}

}  // namespace
