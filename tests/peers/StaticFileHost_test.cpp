/*
 * Serves a temporary folder over HTTP and checks which files can be reached, how they are labelled
 * and how text files are filled in. SetUp builds the tree and starts the host, and later writes to
 * the tree are seen without a restart. Lookups go through StaticFileHost::resolve(), which some
 * tests call directly with a root and a path; an empty string means refused. Scripted routes come
 * before files, and a second folder comes after the first.
 */
#include "peers/StaticFileHost.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using peers::StaticFileHost;
namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The unnamed stream is closed at the end of this statement, so the whole text is on disk
    // before the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

// A temporary tree: <tmp>/data is served; <tmp>/secret.txt lies outside it, reachable only by climbing out.
class StaticFileHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "static-host-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer itself, so pattern holds the real folder
        // name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        data = root / "data";
        writeFile(data / "quellbay/app/sorelune/conf/app_android.conf", R"({"latest_version":1})");
        writeFile(data / "app/sorelune/conf/review_msg.txt", "hello\t0\n");
        writeFile(data / "quellbay/app/sorelune/en/dlfiles/resourcedata.plist", "<plist/>");
        writeFile(root / "secret.txt", "outside");
        // The link leads from the served folder to its parent, so /escape/secret.txt names an
        // existing file that lies outside the root.
        fs::create_directory_symlink(root, data / "escape");
        host.setDataDir(data.string());
        ASSERT_GT(host.start(), 0);
    }

    void TearDown() override {
        host.stop();
        // remove_all deletes the escape link itself and does not follow it, so the loop it forms
        // in the tree does no harm.
        fs::remove_all(root);
    }

    // Sends the path exactly as written, so that the server, not the client, has to deal with "..".
    httplib::Result get(const std::string& path) {
        httplib::Client client(host.baseUrl());
        client.set_url_encode(false);
        auto res = client.Get(path.c_str());
        client.stop();
        return res;
    }

    fs::path root;
    fs::path data;
    StaticFileHost host;
};

TEST_F(StaticFileHostTest, ServesFilesUnderTheirRealPaths) {
    auto res = get("/quellbay/app/sorelune/conf/app_android.conf");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, R"({"latest_version":1})");
    // The content type follows the file name: .conf is sent as plain text, and .plist further down
    // as XML.
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");

    // The query plays no part in finding the file.
    res = get("/app/sorelune/conf/review_msg.txt?cache=1");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "hello\t0\n");

    res = get("/quellbay/app/sorelune/en/dlfiles/resourcedata.plist");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "<plist/>");
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/xml");
}

TEST_F(StaticFileHostTest, RefusesPathsOutsideTheFolderAndNonFiles) {
    // The encoded entries become dangerous only after decoding: %2e is a dot, %2f a slash, %5c a
    // backslash and %00 a zero byte. The last three are a folder, the root itself and a file that
    // does not exist.
    const std::vector<std::string> refused = {
        "/../secret.txt",
        "/quellbay/../../secret.txt",
        "/%2e%2e/secret.txt",
        "/quellbay/..%2f..%2fsecret.txt",
        "/..%5csecret.txt",
        "/escape/secret.txt",  // a symbolic link inside the folder that points out of it
        "/app/sorelune/conf/review_msg.txt%00.png",
        "/quellbay",
        "/",
        "/missing.conf",
    };
    for (const std::string& path : refused) {
        auto res = get(path);
        // A refusal has to be a proper HTTP answer; a broken connection would fail here.
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
        EXPECT_EQ(res->body.find("outside"), std::string::npos) << path;
    }
}

TEST_F(StaticFileHostTest, ResolvesOnlyRegularFilesBelowTheRoot) {
    const std::string r = data.string();
    // The result is a canonical path, so the expected one is made canonical too. Otherwise a
    // temporary folder reached through a link would not compare equal.
    EXPECT_EQ(StaticFileHost::resolve(r, "/app/sorelune/conf/review_msg.txt"),
              fs::canonical(data / "app/sorelune/conf/review_msg.txt").string());
    // Empty segments and single dots are skipped.
    EXPECT_EQ(StaticFileHost::resolve(r, "//app/./sorelune//conf/review_msg.txt"),
              fs::canonical(data / "app/sorelune/conf/review_msg.txt").string());
    // A ".." segment is refused even when the path would stay inside the root.
    EXPECT_EQ(StaticFileHost::resolve(r, "/app/sorelune/../sorelune/conf/review_msg.txt"), "");
    EXPECT_EQ(StaticFileHost::resolve(r, "app/sorelune/conf/review_msg.txt"), "");
    EXPECT_EQ(StaticFileHost::resolve("", "/app/sorelune/conf/review_msg.txt"), "");
    // A sibling folder whose name starts like the root is not inside it.
    writeFile(root / "data2/x.txt", "x");
    // The link leads to root/data2/x.txt, whose text begins with root/data. Comparing the strings
    // without a separator after the root would let it through.
    EXPECT_EQ(StaticFileHost::resolve(r, "/escape/data2/x.txt"), "");
}

TEST_F(StaticFileHostTest, ScriptedRoutesTakePrecedenceOverFiles) {
    peers::PeerResponse broken;
    broken.status = 500;
    broken.body = "maintenance";
    host.setRoute("GET", "/quellbay/app/sorelune/conf/app_android.conf", broken);
    auto res = get("/quellbay/app/sorelune/conf/app_android.conf");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500);
    EXPECT_EQ(res->body, "maintenance");

    // Removing the routes uncovers the file again, which was not changed by the script.
    host.clearRoutes();
    res = get("/quellbay/app/sorelune/conf/app_android.conf");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

// Text files carry the peers' addresses; binary files go out byte for byte; unknown names stay as they are.
TEST_F(StaticFileHostTest, FillsPlaceholdersInTextFilesOnly) {
    writeFile(data / "app/sorelune/conf/transfer.txt",
              "self={{base_url}}/x\ntransfer={{transfer_server_url}}\nleft={{nobody}} {{unclosed");
    writeFile(data / "packs/list.json", R"({"url":"{{base_url}}/packs/a.zip"})");
    writeFile(data / "packs/a.zip", "PK{{base_url}}");
    writeFile(data / "packs/list.plist", "<string>{{base_url}}/packs/a.zip</string>");
    // Only this value has to be set by the test; the host supplies base_url itself, since it knows
    // its own port.
    host.setPlaceholder("transfer_server_url", "http://127.0.0.1:5555");

    auto res = get("/app/sorelune/conf/transfer.txt");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body,
              "self=" + host.baseUrl() + "/x\ntransfer=http://127.0.0.1:5555\nleft={{nobody}} {{unclosed");
    res = get("/packs/list.json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "{\"url\":\"" + host.baseUrl() + "/packs/a.zip\"}");
    res = get("/packs/list.plist");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "<string>" + host.baseUrl() + "/packs/a.zip</string>");
    res = get("/packs/a.zip");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "PK{{base_url}}");
    // The length is that of the file as stored: 2 for PK and 12 for the placeholder with its
    // braces.
    EXPECT_EQ(res->get_header_value("Content-Length"), "14");
}

// The second folder answers what the first lacks; the first wins where both have the file; the same
// refusals hold in both.
TEST_F(StaticFileHostTest, ServesASecondFolderBehindTheFirst) {
    // The folder lies beside data, not in it, so the first folder cannot serve these files.
    // TearDown removes it along with the root.
    const fs::path built = root / "built";
    writeFile(built / "packs/test.zip", "zipdata");
    writeFile(built / "app/sorelune/conf/review_msg.txt", "second");
    host.setSecondDataDir(built.string());
    auto res = get("/packs/test.zip");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "zipdata");
    res = get("/app/sorelune/conf/review_msg.txt");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "hello\t0\n");
    res = get("/../secret.txt");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
}

}  // namespace
