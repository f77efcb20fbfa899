// Everything of the engine in one include.
#pragma once

#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/Ref.h"
#include "korrin2d/base/Value.h"
#include "korrin2d/base/Vector.h"
#include "korrin2d/math/Math.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "korrin2d/events/Event.h"
#include "korrin2d/events/EventListener.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/actions/Action.h"
#include "korrin2d/actions/Actions.h"
#include "korrin2d/actions/ActionManager.h"
#include "korrin2d/scene/Node.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/ProgressTimer.h"
#include "korrin2d/scene/ScrollView.h"
#include "korrin2d/scene/TableView.h"
#include "korrin2d/scene/EditBox.h"
#include "korrin2d/scene/WebView.h"
#include "korrin2d/director/Application.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
// Modules written alongside (each included when present).
#if __has_include("korrin2d/storage/UserDefault.h")
#include "korrin2d/storage/UserDefault.h"
#endif
#if __has_include("korrin2d/files/FileUtils.h")
#include "korrin2d/files/FileUtils.h"
#endif
#if __has_include("korrin2d/files/Image.h")
#include "korrin2d/files/Image.h"
#endif
#if __has_include("korrin2d/files/Texture2D.h")
#include "korrin2d/files/Texture2D.h"
#endif
#if __has_include("korrin2d/files/TextureCache.h")
#include "korrin2d/files/TextureCache.h"
#endif
#if __has_include("korrin2d/network/HttpClient.h")
#include "korrin2d/network/HttpClient.h"
#endif
#if __has_include("korrin2d/audio/AudioEngine.h")
#include "korrin2d/audio/AudioEngine.h"
#endif
#if __has_include("korrin2d/platform/JavaBridge.h")
#include "korrin2d/platform/JavaBridge.h"
#endif
#if __has_include("korrin2d/platform/Device.h")
#include "korrin2d/platform/Device.h"
#endif
