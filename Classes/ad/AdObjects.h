// The core's handles on one ad slot of one network: its identity (`objectId`: network type in the upper
// 16 bits, `Ad::AdType` in the lower 16), its set-up values, and the network operations the slot's
// states call. The network variants (AdNetworkObjects.h) call the app's Java bridge; the null variants do
// nothing and report failure.
//
// An ad object is built on the main thread, moved into its slot's first state before the worker starts,
// and from then on used by that worker only; it has no lock. The constructors copy their configuration
// record unchecked; the setters refuse out-of-range values and keep the old ones.
#pragma once

#include <cstdint>
#include <string>

namespace Ad {

enum BannerFrameSize : int32_t { BannerFrameSize0 = 0, BannerFrameSizeMax = 4 };
enum InterstitialBackgroundType : int32_t { InterstitialBackground0 = 0, InterstitialBackgroundMax = 3 };
enum InterstitialCloseButtonType : int32_t { InterstitialCloseButton0 = 0, InterstitialCloseButtonMax = 3 };

struct BannerConfig {
    std::string unitId;
    BannerFrameSize frameSize = BannerFrameSize0;
    uint32_t width = 0;
    uint32_t height = 0;
    double scale = 1.0;
    bool preLoad = true;
};

struct InterstitialConfig {
    std::string unitId;
    bool fullScreen = true;
    InterstitialBackgroundType backgroundType = InterstitialBackground0;
    InterstitialCloseButtonType closeButtonType = InterstitialCloseButton0;
};

struct RewardedVideoConfig {
    std::string unitId;
    uint32_t timeout = 60;  // handed to the network bridge unchanged
};

class Banner {
public:
    Banner(unsigned int objectId, const BannerConfig& config);
    virtual ~Banner() = default;

    virtual uint32_t sspType() const { return objectId >> 16; }
    virtual uint32_t adType() const { return objectId & 0xFFFFu; }
    // An empty id is refused ("invalud parameter.").
    virtual bool setId(const std::string& id);
    virtual const std::string& id() const { return unitId; }
    // A frame size above 4 is refused ("invalud parameter.(frameSize = N)"); nothing is stored then.
    virtual bool setFrameSize(BannerFrameSize size, unsigned int width, unsigned int height);
    virtual void frameSize(BannerFrameSize& size, unsigned int& width, unsigned int& height) const;
    virtual void setScale(double s) { _scale = s; }
    virtual double scale() const { return _scale; }
    virtual void setPreLoad(bool p) { _preLoad = p; }
    virtual bool preLoad() const { return _preLoad; }

    virtual bool initialize() = 0;
    virtual bool load() = 0;
    virtual bool show() = 0;
    // The banner's static variant, shown while no network ad is ready.
    virtual bool showStatic();
    virtual bool hide() = 0;

protected:
    uint32_t objectId;
    std::string unitId;
    BannerFrameSize _frameSize;
    uint32_t width;
    uint32_t height;
    double _scale;
    bool _preLoad;
};

class Interstitial {
public:
    Interstitial(unsigned int objectId, const InterstitialConfig& config);
    virtual ~Interstitial() = default;

    virtual uint32_t sspType() const { return objectId >> 16; }
    virtual uint32_t adType() const { return objectId & 0xFFFFu; }
    // Nothing calls it after construction; it keeps the constructor's value.
    virtual void setFullScreen(bool) {}
    virtual bool fullScreen() const { return _fullScreen; }
    // Values above 3 are refused ("invalid parameter.(type=N)").
    virtual bool setInterstitialBackgroundType(InterstitialBackgroundType type);
    virtual InterstitialBackgroundType interstitialBackgroundType() const { return backgroundType; }
    virtual bool setInterstitialCloseButtonType(InterstitialCloseButtonType type);
    virtual InterstitialCloseButtonType interstitialCloseButtonType() const { return closeButtonType; }

    virtual bool initialize() = 0;
    virtual bool load() = 0;
    virtual bool show() = 0;
    virtual bool showStatic();
    virtual bool hide() = 0;

protected:
    uint32_t objectId;
    std::string unitId;
    bool _fullScreen;
    InterstitialBackgroundType backgroundType;
    InterstitialCloseButtonType closeButtonType;
};

class RewardedVideo {
public:
    RewardedVideo(unsigned int objectId, const RewardedVideoConfig& config);
    virtual ~RewardedVideo() = default;

    virtual uint32_t sspType() const { return objectId >> 16; }
    virtual uint32_t adType() const { return objectId & 0xFFFFu; }
    virtual void setTimeout(unsigned int t) { _timeout = t; }
    virtual uint32_t timeout() const { return _timeout; }

    virtual bool initialize() = 0;
    virtual bool load() = 0;
    virtual bool show() = 0;

protected:
    uint32_t objectId;
    std::string unitId;
    uint32_t _timeout;
};

class NullBanner : public Banner {
public:
    using Banner::Banner;
    bool setId(const std::string&) override { return false; }
    const std::string& id() const override;
    bool setFrameSize(BannerFrameSize, unsigned int, unsigned int) override { return false; }
    void frameSize(BannerFrameSize&, unsigned int&, unsigned int&) const override {}
    void setScale(double) override {}
    double scale() const override { return 0.0; }
    void setPreLoad(bool) override {}
    bool preLoad() const override { return false; }
    bool initialize() override { return false; }
    bool load() override { return false; }
    bool show() override { return false; }
    bool showStatic() override { return false; }
    bool hide() override { return false; }
};

class NullInterstitial : public Interstitial {
public:
    using Interstitial::Interstitial;
    void setFullScreen(bool) override {}
    bool fullScreen() const override { return false; }
    bool setInterstitialBackgroundType(InterstitialBackgroundType) override { return false; }
    bool setInterstitialCloseButtonType(InterstitialCloseButtonType) override { return false; }
    bool initialize() override { return false; }
    bool load() override { return false; }
    bool show() override { return false; }
    bool showStatic() override { return false; }
    bool hide() override { return false; }
};

class NullRewardedVideo : public RewardedVideo {
public:
    using RewardedVideo::RewardedVideo;
    void setTimeout(unsigned int) override {}
    uint32_t timeout() const override { return 0; }
    bool initialize() override { return false; }
    bool load() override { return false; }
    bool show() override { return false; }
};

}  // namespace Ad
