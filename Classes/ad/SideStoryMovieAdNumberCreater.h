// The needed-pieces number of the side-story video popups: up to two digit pictures that overlap by
// 5 units each, in a layer as wide as the digits together. Hundreds are not drawn; below 0 draws 0.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Sprite.h"

class SideStoryMovieAdNumberCreater {
public:
    static constexpr const char* kDigitPicture =
        "Album/Story/SideTicket/Number/sorelune_side_movie_ad_num_%d.png";
    static constexpr int kOverlap = 5;

    SideStoryMovieAdNumberCreater() = default;
    ~SideStoryMovieAdNumberCreater() = default;

    // An autoreleased layer holding the digits of n.
    static korrin2d::Layer* createNum(int n);
    // The digit picture centred on its box that starts at x; x moves on past it less the overlap. Null
    // (x unchanged) when the picture is missing.
    static korrin2d::Sprite* createSprite(const char* file, int& x);
};
