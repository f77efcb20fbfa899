/*
 * Drives an autoplay player through a running system world and reads back what it passed.
 * playUntil is the loop: after a frame the player acts first, then the stop condition is asked,
 * and RoadRun::play turns the outcome into pass or fail. The other functions just read the
 * finished player or the simulated ad networks.
 */
#include "RoadPlay.h"

#include "java/AdNetworkBridge.h"
#include "java/JavaHost.h"

namespace roads {

autoplay::Player::Status playUntil(testing_support::SystemWorld& world, autoplay::Player& player,
                                   const std::function<bool()>& stop, double wallSeconds) {
    autoplay::Player::Status status = player.status();
    bool stopped = false;
    // The wait's own result is dropped: when the wall time runs out, the caller gets the last
    // status, still Running.
    world.harness().waitUntil(
        [&] {
            status = player.afterFrame(testing_support::kFrame);
            stopped = stop && stop();
            return status != autoplay::Player::Status::Running || stopped;
        },
        wallSeconds);
    return status;
}

// Members initialise in declaration order, so out has to stay declared before player, which is
// handed it here.
RoadRun::RoadRun(testing_support::SystemWorld& w, const std::string& road) : world(w), player(road, w, out) {}

bool RoadRun::play(const std::function<bool()>& stop) {
    bool stopped = false;
    // A stop and a time-out can both leave the status Running, so the stop is noted separately.
    const auto status = playUntil(world, player, [&] { return stopped = stop && stop(); });
    return status == autoplay::Player::Status::Passed || stopped;
}

std::vector<std::string> screensFrom(const autoplay::Player& player, const std::string& from) {
    std::vector<std::string> out;
    // The first match makes out non-empty, which lets all later screens in: A, B, A, C from "B"
    // gives B, A, C.
    for (const std::string& screen : player.screens())
        if (!out.empty() || from.empty() || screen == from)
            out.push_back(screen);
    return out;
}

std::vector<std::string> popupLines(const autoplay::Player& player, const std::string& from) {
    std::vector<std::string> out;
    for (const autoplay::Passed& p : player.popups())
        if (!out.empty() || from.empty() || p.className == from)
            out.push_back(p.className + ": " + p.text);
    return out;
}

int videosShown(testing_support::SystemWorld& world) {
    return world.java().adGeneration().state().videosShown + world.java().admob().state().videosShown;
}

}  // namespace roads
