// The process of one image-pack test (every singleton fresh, through the harness's process reset): booted
// through the harness with the shipped sample resources (the
// strings files), a 640-unit-wide design and a bare running scene, the simulated Java part (build number 1),
// and the static-file host on a free loopback port as the maker's host. Tests script its routes: pack
// lists (their zip URLs naming the host's own port) and pack zips.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZipFixture.h"
#include "core/AppConfig.h"
#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "core/ReviewMsgManager.h"
#include "download/DownloadErrorPopup.h"
#include "download/InImageDLManager.h"
#include "download/SImageDLManager.h"
#include "harness/Harness.h"
#include "java/JavaHost.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/scene/Scene.h"
#include "peers/StaticFileHost.h"
#include "story/EventManager.h"

namespace dltest {

constexpr const char* kSListPath = "/quellbay/app/sorelune/en/dlfiles/resourcedata.plist";
constexpr const char* kInListPath = "/quellbay/app/sorelune/dlinfiles/resourcehddata.plist";

struct Pack {
    std::string id;
    std::string folder;
    std::string filename;
    std::string path;  // "" gives the host's /packs/<filename>
    std::string version = "1";
    std::string target = "1";
};

inline Pack entry(const std::string& id, const std::string& folder, const std::string& filename,
                  const std::string& path = "") {
    Pack p;
    p.id = id;
    p.folder = folder;
    p.filename = filename;
    p.path = path;
    return p;
}

inline peers::PeerResponse answer(int status, const std::string& body) {
    peers::PeerResponse r;
    r.status = status;
    r.body = body;
    return r;
}

class DownloadWorld {
public:
    DownloadWorld() : harness(testing_support::Harness::launching(launch), options()) {
        EXPECT_TRUE(harness.boot());
        host = javahost::JavaHost::getInstance();
        host->install(host::HostSettings(), korrin2d::FileUtils::getInstance()->getWritablePath());
        EXPECT_GT(peer.start(), 0);
        AppConfig::setHostUrl(peer.baseUrl());
        LanguageManager::getInstance();
    }

    ~DownloadWorld() {
        // The Java threads stop before the process state goes: a late ad report must not reach a freed
        // provider.
        host->uninstall();
        harness.shutdown();
        peer.stop();
        AppConfig::setHostUrl(AppConfig::kDefaultHostUrl);
    }

    DownloadWorld(const DownloadWorld&) = delete;
    DownloadWorld& operator=(const DownloadWorld&) = delete;

    std::string w() const { return harness.writablePath(); }
    std::string url(const std::string& path) const { return peer.baseUrl() + path; }

    // The plist of a pack list.
    std::string listXml(const std::vector<Pack>& packs, const std::string& reset = "false") const {
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>version</key><string>1.0</string><key>reset</key><" +
            reset + "/><key>data</key><dict>";
        int n = 0;
        for (const Pack& p : packs) {
            xml += "<key>item" + std::to_string(n++) + "</key><dict>";
            xml += "<key>id</key><integer>" + p.id + "</integer>";
            if (!p.folder.empty())
                xml += "<key>folder</key><string>" + p.folder + "</string>";
            if (!p.filename.empty())
                xml += "<key>filename</key><string>" + p.filename + "</string>";
            xml += "<key>path</key><string>" + (p.path.empty() ? url("/packs/" + p.filename) : p.path) +
                   "</string>";
            xml += "<key>version</key><string>" + p.version + "</string>";
            xml += "<key>target_build_ver_min_android</key><integer>" + p.target + "</integer></dict>";
        }
        return xml + "</dict></dict></plist>\n";
    }

    void serve(const std::string& path, const std::string& body, int status = 200) {
        peers::PeerResponse r;
        r.status = status;
        r.body = body;
        peer.setRoute("GET", path, r);
    }
    void serve(const std::string& path, const peers::PeerResponse& response) {
        peer.setRoute("GET", path, response);
    }
    // A pack zip with one folder entry and one file "<folder>/<filename>.png" holding `content`.
    void serveZip(const Pack& p, const std::string& content = "png") {
        serve("/packs/" + p.filename, packZip(p, content));
    }
    // Every folder of the pack's path is an entry of its own, as the packs carry them.
    std::string packZip(const Pack& p, const std::string& content = "png") const {
        std::vector<ziptest::Entry> entries;
        for (size_t at = p.folder.find('/'); at != std::string::npos; at = p.folder.find('/', at + 1))
            entries.push_back({p.folder.substr(0, at + 1), ""});
        entries.push_back({p.folder + "/", ""});
        entries.push_back({p.folder + "/" + p.filename + ".png", content});
        return ziptest::zipBytes(harness.writablePath() + "../fixture.zip", entries);
    }

    std::vector<std::string> requestedPaths() const {
        std::vector<std::string> out;
        for (const auto& r : peer.receivedRequests())
            out.push_back(r.path);
        return out;
    }

    bool runUntil(const std::function<bool()>& pred, double seconds = 10) {
        return harness.runUntil(pred, seconds);
    }
    DownloadErrorPopup* popup() const { return harness.find<DownloadErrorPopup>(); }

    testing_support::Harness harness;
    javahost::JavaHost* host = nullptr;
    peers::StaticFileHost peer;

private:
    static testing_support::HarnessOptions options() {
        testing_support::HarnessOptions out;
        out.sampleResources = true;
        return out;
    }
    static bool launch() {
        korrin2d::Director* director = korrin2d::Director::getInstance();
        testing_support::Harness::setSystemDesign();
        director->runWithScene(korrin2d::Scene::create());
        director->mainLoop(1.0f / 60);
        return true;
    }
};

}  // namespace dltest
