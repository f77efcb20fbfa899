// The whole system booted the way the simulator boots it, for flow tests: the local peers started on
// loopback over the sample peer data, the host settings pointed at them and handed to the system, the
// simulated Java part installed and attached to the frame loop at every boot, a controllable device clock
// (a fixed start that advances with the frames; set, jump), the store preset before the boot.
//
//   testing_support::SystemWorld world;
//   world.presetInt("launch_count", 3);
//   ASSERT_TRUE(world.boot());
//   world.runFor(2.0);
//   world.background(24 * 3600);  // a day away, then back
//   ASSERT_TRUE(world.restart());  // same writable folder, peers and clock
//
// The application object is the system's (makeSystemApplication()) when it is linked, else a TestApp
// (or the factory given). restart() keeps the writable folder, the peers and the clock; newDevice() is a
// restart with a fresh writable folder (so a new install identity) while the peers keep running;
// switchDevice(name) is a restart into a named device (its folder made on first use, kept until the world
// goes), so a test can go back and forth between two phones. The log capture and the exit observer of the
// harness carry on across all of them. A failing test prints the running
// scene's tree (and the harness the last lines of the log).
//
// One world at a time (the engine is process-wide).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "DeviceClock.h"
#include "autoplay/Host.h"
#include "autoplay/Player.h"
#include "HostSettings.h"
#include "harness/Harness.h"
#include "peers/LocalPeers.h"

namespace javahost {
class JavaHost;
}

namespace testing_support {

struct SystemWorldOptions {
    korrin2d::Size frameSize{1080, 1920};
    // Null: the system's application object when linked, else a TestApp whose launch does nothing.
    AppFactory app;
    // The device clock's start, "YYYY-MM-DD hh:mm:ss" in the zone below; "" runs on the wall clock.
    std::string clock = "2026-04-01 09:00:00";
    int zoneMinutes = host::DeviceClock::kDefaultZoneMinutes;
    // Settings lines (key = value) over the defaults, read before the peers fill the host URLs.
    std::string settings;
};

class SystemWorld : public autoplay::Host {
public:
    explicit SystemWorld(SystemWorldOptions options = SystemWorldOptions());
    ~SystemWorld() override;
    SystemWorld(const SystemWorld&) = delete;
    SystemWorld& operator=(const SystemWorld&) = delete;

    bool boot();
    // A process restart on the same device.
    bool restart();
    // A restart on a second device: fresh writable folder, the peers and the clock carry on.
    bool newDevice();
    int device() const { return _device; }
    // A process restart into the device `name`: its own writable folder (new and empty on first use: its
    // own store, secure strings and files, hence its own install identity and fresh UUIDs from its Java
    // part), the same resource root, running peers and clock. The device booted first is named
    // kFirstDevice. `beforeBoot` runs in the new process before the boot (presets for that device). A
    // restart() afterwards stays on that device.
    static constexpr const char* kFirstDevice = "A";
    bool switchDevice(const std::string& name, const std::function<void()>& beforeBoot = {});
    const std::string& deviceName() const { return _deviceName; }
    // A device's writable folder ("" for a device not used yet); ends with "/".
    std::string writablePathOf(const std::string& name) const;

    // --- time: every frame also moves the device clock on by its dt.
    void step(int frames = 1) { _harness->step(frames); }
    void runFor(double seconds) { _harness->runFor(seconds); }
    bool runUntil(const std::function<bool()>& pred, double maxSeconds = 10.0) {
        return _harness->runUntil(pred, maxSeconds);
    }
    // The activity goes to the background, the clocks move on by `seconds`, and it comes back, through
    // the calls the Java part makes.
    void background(int64_t seconds) override;
    // The device clock (the time-service peer reads it too).
    host::DeviceClock& clock() override { return _clock; }
    bool setClock(const std::string& localTime);

    // --- the store before (or after) the boot
    void presetInt(const std::string& key, int value);
    void presetBool(const std::string& key, bool value);
    void presetFloat(const std::string& key, float value);
    void presetString(const std::string& key, const std::string& value);

    Harness& harness() { return *_harness; }
    peers::LocalPeers& peers() override { return _peers; }
    const host::HostSettings& settings() const { return _settings; }
    javahost::JavaHost& java() override;
    std::string writablePath() const override { return _harness->writablePath(); }
    std::vector<std::string> logLines() const override { return _harness->log().lines(); }
    // The engine's end call or a process exit since the last boot, restart or new device.
    bool appHasEnded() const override;
    LogCapture& log() { return _harness->log(); }

private:
    void startUp();
    void endProcess();

    SystemWorldOptions _options;
    host::HostSettings _settings;
    host::DeviceClock _clock;
    peers::LocalPeers _peers;
    std::unique_ptr<Harness> _harness;
    int _device = 1;
    int _endsAtBoot = 0;  // the harness's end calls and exits when the running process booted
    std::string _deviceName = kFirstDevice;
    std::map<std::string, std::string> _devicePaths;  // name -> writable folder
    bool _peersUp = false;
};

// Plays the player's road on the booted world: frames (each followed by the player's afterFrame) until the
// road passes or fails, sleeping ~1 ms between frames while work is pending on other threads. A road still
// running after `maxWallSeconds` of wall time fails the test. Returns the player's status.
autoplay::Player::Status playRoad(SystemWorld& world, autoplay::Player& player, double maxWallSeconds = 60);

}  // namespace testing_support
