// The app configuration: a downloaded body judged as the configuration text, then read the way the game
// reads it (ad choices and weights, the movie limits, the versions).
#include "FuzzSupport.h"
#include "core/AppConfig.h"
#include "core/AppConfigUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUpProcess();
    AppConfig* config = AppConfig::getInstance();
    if (config->acceptText(fuzzing::text(data, size)) == 0) {
        AppConfigUtils::getMaxMoviePlayCount();
        AppConfigUtils::getMaxPieceNum();
        AppConfigUtils::getLatestVersion();
        config->getString("ad", "rect", "type");
        config->getDouble("ad", "rect", "weight");
    }
    return 0;
}
