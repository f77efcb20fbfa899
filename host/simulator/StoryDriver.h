// The simulator's story reader (--open story:... or sidestory:...): starts the story player (or the
// side-story player) on a given position after the
// services the launch callback makes (language and search paths, audio), prints each message once it is
// complete with the speaker on its name plate and numbers the choices on offer, and turns input into taps:
// on a terminal an empty line on standard input taps the screen and a number takes that choice; with
// --autotap SECONDS it reads by itself, taking the first choice.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace korrin2d {
class MenuItem;
class Node;
}  // namespace korrin2d

namespace simulator {

struct StoryOpen {
    int chara = 0;
    int mode = 1;
    int event = 0;
    int scenario = 1;
    int story = 1;
    int scene = 1;
    // A side-story part: chara, side story, episode (scenario), part (story), of the prologue.
    bool side = false;
    int sideId = 0;
    bool prologue = false;
};

// "story:CHARA,MODE,EVENT,SCENARIO,STORY[,SCENE]" or "sidestory:CHARA,SIDE,EPISODE,PART[,prologue]". False,
// with `error` saying why, for anything else.
bool parseStoryOpen(const std::string& text, StoryOpen& open, std::string& error);

class StoryDriver {
public:
    // The tags the sample scripts give their message window and name plate.
    static constexpr int kWindowTag = 20;
    static constexpr int kNamePlateTag = 21;

    StoryDriver(const StoryOpen& open, double autotapSeconds, std::ostream& out);
    // Makes the services and replaces the running scene by the player.
    void start();
    // After every frame: prints what is new, then acts on input or the autotap clock.
    void afterFrame(float dt);

private:
    // The running player of either kind, or null.
    korrin2d::Node* player() const;
    std::vector<korrin2d::MenuItem*> choices() const;
    void tap();
    void choose(size_t number);
    void readConsole();

    StoryOpen _open;
    double _autotap;
    std::ostream& _out;
    double _sinceTap = 0;
    std::string _lastMessage;
    std::string _lastChoices;
    bool _console = false;
    bool _inPlayer = false;
};

}  // namespace simulator
