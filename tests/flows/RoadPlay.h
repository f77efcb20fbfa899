// Playing a road (or part of one) in the system world, for the road flow tests: the player after every frame,
// wall-time waits while other threads work, and what the roads' tests read of a run.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay/Player.h"
#include "harness/SystemWorld.h"

namespace roads {

// Frames, with the player after each, until it passes or fails or `stop` holds (checked after each frame);
// bounded by `wallSeconds` of wall time. Returns the player's status.
autoplay::Player::Status playUntil(testing_support::SystemWorld& world, autoplay::Player& player,
                                   const std::function<bool()>& stop = nullptr, double wallSeconds = 120);

// A road played from where the world is, to its end: its player's output kept for the failure message.
struct RoadRun {
    explicit RoadRun(testing_support::SystemWorld& world, const std::string& road);
    // Plays to the end (or `stop`); true when the road passed (or `stop` held first).
    bool play(const std::function<bool()>& stop = nullptr);
    std::string output() const { return out.str(); }

    testing_support::SystemWorld& world;
    std::ostringstream out;
    autoplay::Player player;
};

// The classes of the screens passed, from the first one of class `from` on (all when "").
std::vector<std::string> screensFrom(const autoplay::Player& player, const std::string& from);
// The popups passed as "Class: text", from the first one of class `from` on (all when "").
std::vector<std::string> popupLines(const autoplay::Player& player, const std::string& from = "");

// Rewarded videos the simulated networks showed, both networks together.
int videosShown(testing_support::SystemWorld& world);

}  // namespace roads
