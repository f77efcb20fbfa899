// The support screen's world: the scenes' booted process (1080 x 1920, sample resources, the simulated
// Java part, the local peers) with the maker's pages served by the static-file host (from the sample data,
// or as a test scripts them) and the opt-out API peer, and the store host and support address set.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/AppConfig.h"
#include "core/HostConfig.h"
#include "core/ReviewMsgManager.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/scene/WebView.h"
#include "peers/HttpPeer.h"
#include "peers/OptoutApi.h"
#include "scenes/ScenesWorld.h"
#include "support/ContactScene.h"

class SupportWorld : public ScenesWorld {
public:
    static constexpr const char* kWeb = "/app/sorelune/web/";

    explicit SupportWorld(korrin2d::Size frame = korrin2d::Size(1080, 1920))
        : ScenesWorld("store_host = store.example\nsupport_address = help@sorelune.example\n", frame),
          pages(system.peers().staticFileHost()),
          api(system.peers().optoutApi()) {
        ReviewMsgManager::destroyInstance();
        korrin2d::WebViewOverlay::resetAll();
        // The notice and guidance pages belong to the start page's sample data; here they answer plainly.
        for (const char* page : {"important_notice.html", "container_guidance.html"})
            setPage(page, 200);
    }
    ~SupportWorld() {
        korrin2d::HttpClient::destroyInstance();
        ReviewMsgManager::destroyInstance();
    }

    bool bootEnglish(const std::function<void()>& before = nullptr) {
        const bool ok = boot([&] {
            store()->setIntegerForKey("selected_language", 0);
            if (before)
                before();
        });
        AppConfig::setHostUrl(pages.baseUrl());
        return ok;
    }

    void setPage(const std::string& page, int status) {
        peers::PeerResponse r;
        r.status = status;
        r.body = "<html></html>";
        pages.setRoute("GET", kWeb + page, r);
    }
    // A page that gives no answer (the connection closes part-way).
    void dropPage(const std::string& page) {
        peers::PeerResponse r;
        r.body = "<html></html>";
        r.closeAfterBytes = 0;
        pages.setRoute("GET", kWeb + page, r);
    }

    // Opens the support screen and waits until both link checks have been answered.
    ContactScene* openSupport(bool fromStartPage = false) {
        show(ContactScene::scene(fromStartPage));
        auto* screen = dynamic_cast<ContactScene*>(this->screen("ContactScene"));
        settle();
        return screen;
    }
    // Runs frames until no HTTP answer or main-thread work is pending.
    void settle(double seconds = 0.2) {
        harness.runUntil([] { return !korrin2d::HttpClient::hasPendingWork(); }, 5.0);
        harness.runFor(seconds);
    }

    static korrin2d::WebViewOverlay* liveView(const std::string& page) {
        for (korrin2d::WebViewOverlay* view : korrin2d::WebViewOverlay::getLiveViews())
            if (view->getURL().find(page) != std::string::npos)
                return view;
        return nullptr;
    }

    peers::HttpPeer& pages;
    peers::OptoutApi& api;
};
