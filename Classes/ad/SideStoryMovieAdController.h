// The side-story videos' day values in the user-defaults store:
//   "side_story_movie_play_count"      int, default 0: side-story videos watched since the last day change
//   "is_side_ad_movie_fukidashi_show"  bool, default true: show the home screen's side-story video balloon
// and the chapter whose video is being watched (memory only). The balloon is forced off once every partner's
// side story is unlocked.
//
// A node that is never added to a scene and schedules nothing; made on first use and retained for the
// process (the process reset releases it). Main thread only.
#pragma once

#include "korrin2d/scene/Node.h"
#include "story/GameData.h"

class SideStoryMovieAdController : public korrin2d::Node {
public:
    static constexpr const char* kMoviePlayCountKey = "side_story_movie_play_count";
    static constexpr const char* kFukidashiShowKey = "is_side_ad_movie_fukidashi_show";

    static SideStoryMovieAdController* getInstance();
    // Initialised (both keys read, the balloon rule applied) and marked running; autoreleased.
    static SideStoryMovieAdController* create();

    ~SideStoryMovieAdController() override;
    bool init() override;

    // Reads the stored day count into the cache and returns it.
    int getMoviePlayCount();
    int getNowMoviePlayCount() const { return playCount; }
    // One more video watched: the stored count + 1, stored and cached.
    void updateMoviePlayCount();
    void setMoviePlayCount(int count);
    // The day count back to 0 (the daily reset).
    void resetMoviePlayCount();
    // Videos remain for today: the cached count is below the configured maximum (0 when absent).
    bool isEnableMovieView() const;
    // 0 when the side-story video is ready to show, -1 otherwise.
    int getMovieAdState() const;
    void loadSideAdMovieFukidashiShow();
    bool isSideAdMovieFukidashiShow() const { return balloonShow; }
    // Stored as given, except that true is stored false once every side story is unlocked.
    void setSideAdMovieFukidashiShow(bool show);
    // The chapter whose video is being watched (memory only).
    void savePlayData(int chara, _e_side_story_id side, int no);
    void playData(int& chara, _e_side_story_id& side, int& no) const;

    const char* getClassName() const override { return "SideStoryMovieAdController"; }

private:
    static bool isAllSideStoryUnlocked();

    static SideStoryMovieAdController* s_instance;

    bool balloonShow = true;
    int playCount = 0;
    int playChara = 0;
    _e_side_story_id playSide = SIDE_STORY_ID_NONE;
    int playNo = 0;
};
