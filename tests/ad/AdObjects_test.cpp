/*
 * Checks the ad objects by themselves, without provider, worker or state machine: how an id splits
 * into network and slot, which enum values the setters accept, and what the null variants keep
 * from their config and refuse to do.
 */
#include "ad/AdObjects.h"

#include <gtest/gtest.h>

#include "ad/AdNetworkObjects.h"
#include "ad/AdTypes.h"

namespace {

TEST(AdObjects, IdHoldsNetworkAndSlot) {
    Ad::AdmobBanner header(Ad::makeObjectId(1, Ad::HeaderBanner), Ad::BannerConfig());
    EXPECT_EQ(header.sspType(), 1u);
    EXPECT_EQ(header.adType(), 0u);
    Ad::AdgRewardedVideo video(Ad::makeObjectId(0, Ad::TicketRewardedVideo), Ad::RewardedVideoConfig());
    EXPECT_EQ(video.sspType(), 0u);
    EXPECT_EQ(video.adType(), 5u);
    // No timeout was set, so 60 is the default of RewardedVideoConfig; the null variant below
    // reports 0 from the same default config.
    EXPECT_EQ(video.timeout(), 60u);
}

TEST(AdObjects, SettersRefuseOutOfRangeValues) {
    Ad::BannerConfig config;
    config.unitId = "unit";
    Ad::AdgBanner b(0, config);
    EXPECT_FALSE(b.setId(""));
    EXPECT_EQ(b.id(), "unit");
    // 5 is the first value past the accepted range: 4 is taken further down.
    EXPECT_FALSE(b.setFrameSize(static_cast<Ad::BannerFrameSize>(5), 320, 50));
    Ad::BannerFrameSize size;
    // Starting from 9 shows that frameSize() writes all its outputs and that the refused call
    // stored neither 320 nor 50.
    unsigned int w = 9, h = 9;
    b.frameSize(size, w, h);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(h, 0u);
    EXPECT_TRUE(b.setFrameSize(static_cast<Ad::BannerFrameSize>(4), 320, 50));
    b.frameSize(size, w, h);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(w, 320u);
    EXPECT_EQ(h, 50u);

    Ad::AdgInterstitial i(3, Ad::InterstitialConfig());
    EXPECT_FALSE(i.setInterstitialBackgroundType(static_cast<Ad::InterstitialBackgroundType>(4)));
    EXPECT_TRUE(i.setInterstitialBackgroundType(static_cast<Ad::InterstitialBackgroundType>(3)));
    EXPECT_EQ(i.interstitialBackgroundType(), 3);
    EXPECT_FALSE(i.setInterstitialCloseButtonType(static_cast<Ad::InterstitialCloseButtonType>(4)));
    EXPECT_EQ(i.interstitialCloseButtonType(), 0);
}

TEST(AdObjects, NullVariantsDoNothingAndFail) {
    Ad::BannerConfig bc;
    bc.unitId = "u";
    bc.scale = 2.0;
    Ad::NullBanner b(Ad::makeObjectId(1, 1), bc);
    EXPECT_EQ(b.adType(), 1u);
    EXPECT_EQ(b.sspType(), 1u);
    // The unit id "u" and scale 2.0 from the config are dropped, while network and slot are still
    // read from the id.
    EXPECT_EQ(b.id(), "");
    EXPECT_EQ(b.scale(), 0.0);
    EXPECT_FALSE(b.preLoad());
    EXPECT_FALSE(b.setId("x"));
    // Each call must return false for the chain to reach the next one, so all five are made.
    EXPECT_FALSE(b.initialize() || b.load() || b.show() || b.showStatic() || b.hide());

    Ad::InterstitialConfig ic;
    ic.backgroundType = static_cast<Ad::InterstitialBackgroundType>(2);
    Ad::NullInterstitial i(3, ic);
    EXPECT_FALSE(i.fullScreen());
    // Unlike the banner's unit id and scale, the configured background type is kept, although the
    // setter refuses to change it.
    EXPECT_EQ(i.interstitialBackgroundType(), 2);
    EXPECT_FALSE(i.setInterstitialBackgroundType(static_cast<Ad::InterstitialBackgroundType>(1)));
    EXPECT_FALSE(i.initialize() || i.load() || i.show() || i.showStatic() || i.hide());

    Ad::NullRewardedVideo v(5, Ad::RewardedVideoConfig());
    EXPECT_EQ(v.timeout(), 0u);
    EXPECT_FALSE(v.initialize() || v.load() || v.show());
}

}  // namespace
