// When the story interstitial follows the reading of stories: two counters of story ends (main road and
// album replays), kept in memory only. An interstitial is due after two story ends of one kind, once the
// first run is complete and from the third login day on; showing one clears both counts. Main thread only.
#pragma once

class AdInterstitalViewController {
public:
    static constexpr int STORY_END_THRESHOLD = 2;
    static constexpr int MIN_LOGIN_DAYS = 3;

    // Made on first use; kept for the process (a process restart makes a fresh one).
    static AdInterstitalViewController* getInstance();
    virtual ~AdInterstitalViewController() = default;

    void updateMainStoryEndCounter() { ++mainStoryEndCounter; }
    void updateAlbumStoryEndCounter() { ++albumStoryEndCounter; }
    bool isShowMainStoryEnd() const;
    bool isShowAlbumStoryEnd() const;
    // Request the interstitial whatever the slot's readiness, then clear both counters.
    void showMainStoryEnd();
    void showAlbumStoryEnd();
    void resetAllStoryEndCounter();
    void resetMainStoryEndCounter() { mainStoryEndCounter = 0; }
    void resetAlbumStoryEndCounter() { albumStoryEndCounter = 0; }
    void setMainStoryEndCounter(int count) { mainStoryEndCounter = count; }
    int getMainStoryEndCounter() const { return mainStoryEndCounter; }
    void setAlbumStoryEndCounter(int count) { albumStoryEndCounter = count; }
    int getAlbumStoryEndCounter() const { return albumStoryEndCounter; }

private:
    AdInterstitalViewController() = default;
    // The two keys are read afresh on every call.
    static bool isDue(int counter);

    int mainStoryEndCounter = 0;
    int albumStoryEndCounter = 0;
};
