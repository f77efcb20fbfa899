// Placeholder until the side-story video ads land: the count reset that a restored save asks for.
#pragma once

class SideStoryMovieAdController {
public:
    static constexpr const char* kPlayCountKey = "side_story_movie_play_count";
    // Writes 0 under the day's side-story video count.
    static void resetMoviePlayCount();

    static SideStoryMovieAdController* getInstance();
    // The home screen's side-story video balloon: stored under "is_side_ad_movie_fukidashi_show", false
    // whatever is asked once every side story is unlocked.
    void setSideAdMovieFukidashiShow(bool show);
};
