// Gives the app configuration a pieces-per-heart value for the life of the object, as an accepted
// configuration download would; the configuration is forgotten afterwards.
#pragma once

#include <string>

#include "core/AppConfig.h"

class PiecesPerHeart {
public:
    explicit PiecesPerHeart(int value) {
        AppConfig::destroyInstance();
        AppConfig::getInstance()->acceptText("{\"piece\":{\"max_piece_num\":" + std::to_string(value) + "}}");
    }
    ~PiecesPerHeart() { AppConfig::destroyInstance(); }
    PiecesPerHeart(const PiecesPerHeart&) = delete;
    PiecesPerHeart& operator=(const PiecesPerHeart&) = delete;
};
