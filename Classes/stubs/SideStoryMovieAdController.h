// Placeholder until the side-story video ads land: the count reset that a restored save asks for.
#pragma once

class SideStoryMovieAdController {
public:
    static constexpr const char* kPlayCountKey = "side_story_movie_play_count";
    // Writes 0 under the day's side-story video count.
    static void resetMoviePlayCount();
};
