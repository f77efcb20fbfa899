// Placeholder until the story-end interstitial lands in Classes/ad/: its two counters of story ends since
// the last story-end interstitial, with the counting operations the story end calls. Memory only; made on
// first use and kept for the process (the process reset forgets it). Main thread only.
#pragma once

class AdInterstitalViewController {
public:
    static AdInterstitalViewController* getInstance();
    virtual ~AdInterstitalViewController() = default;

    void resetAllStoryEndCounter();
    void updateMainStoryEndCounter() { ++mainStoryEndCounter; }
    void updateAlbumStoryEndCounter() { ++albumStoryEndCounter; }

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
