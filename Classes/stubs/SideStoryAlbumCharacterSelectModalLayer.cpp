/*
 * Adds the popup to the running scene at z-order 1000; without a running scene, show() does
 * nothing.
 */
#include "stubs/SideStoryAlbumCharacterSelectModalLayer.h"

#include "korrin2d/director/Director.h"
#include "korrin2d/scene/Scene.h"

void SideStoryAlbumCharacterSelectModalLayer::show() {
    if (korrin2d::Scene* running = korrin2d::Director::getInstance()->getRunningScene())
        running->addChild(this, 1000);
}
