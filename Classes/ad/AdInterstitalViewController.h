// The story-end interstitial's counters: story ends on the main road and story replays from the album since
// the last story-end interstitial, the last daily reset or the start of the process. Memory only. Made on
// first use and kept for the process (the process reset deletes it). Main thread only.
#pragma once

class AdInterstitalViewController {
public:
    static AdInterstitalViewController* getInstance();
    virtual ~AdInterstitalViewController() = default;

    // Both counters back to 0 (the daily reset).
    void resetAllStoryEndCounter();

    void setMainStoryEndCounter(int count) { mainStoryEndCounter = count; }
    int getMainStoryEndCounter() const { return mainStoryEndCounter; }
    void setAlbumStoryEndCounter(int count) { albumStoryEndCounter = count; }
    int getAlbumStoryEndCounter() const { return albumStoryEndCounter; }

private:
    AdInterstitalViewController() = default;

    static AdInterstitalViewController* s_instance;

    int mainStoryEndCounter = 0;
    int albumStoryEndCounter = 0;
};
