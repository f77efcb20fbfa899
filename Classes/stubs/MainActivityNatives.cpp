// Stand-in for the activity's natives that another change builds: only the movie end, which the opening
// needs.
#include "korrin2d/platform/jni.h"
#include "scenes/OpeningScene.h"

extern "C" void Java_jp_co_velnari_game_MainActivity_openingMovieEnd(JNIEnv* /*env*/, jobject /*thiz*/) {
    OpeningScene::onOpeningMovieEnd();
}
