/*
 * Hands the two reminders to CommonBridge, each as a delay in seconds, a text and a tag. Both
 * update functions look their text up in the localisation table at the time of the call, so the
 * language table must be loaded before they run.
 */
#include "core/LocalNotification.h"

#include <cstdint>
#include <cstdlib>

#include "core/LanguageManager.h"
#include "core/TimeManager.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/platform/Device.h"

namespace {

// These Japanese lines are themselves the lookup keys, so a line changed here loses its
// translation unless the strings files change with it.
const char* const kReturnTexts[] = {
    "「会いたいな…待ってるよ。」",
    "「今日って時間ある？」",
    "「久しぶりに会いたいな～」",
    "「忙しそうで心配だよ。愚痴いつでも聞くから気軽に遊びに来てね」",
    "「最近会えてないね…もう俺のこと嫌いになった？」",
};
constexpr int kReturnTextCount = sizeof(kReturnTexts) / sizeof(kReturnTexts[0]);
constexpr const char* kRecoveryText = "ハートは毎日0時に回復するぞ♪ 毎日会いに来てくれよな！";
constexpr const char* kFallback = "none";

}  // namespace

void updateLocalPush() {
    std::string texts[kReturnTextCount];
    for (int i = 0; i < kReturnTextCount; ++i) {
        texts[i] = LanguageManager::getInstance()->LocalizedString(kReturnTexts[i], kFallback);
    }
    std::srand(korrin2d::Device::randomSeed());
    const int pick = std::rand() % kReturnTextCount;
    CommonBridge::CancelLocalPush(kLocalPushAppReturnTag);
    CommonBridge::RequestLocalPush(kLocalPushAppReturnDelay, texts[pick].c_str(), kLocalPushAppReturnTag);
    korrin2d::log("updateLocalPush %s in %d s, text %d", kLocalPushAppReturnTag, kLocalPushAppReturnDelay,
                  pick);
}

int localPushRecoveryDelay(const std::tm& now) {
    std::tm target = now;
    // The day may pass the end of the month, such as 32 January, and the conversion has to carry
    // it over. Without a clock change, 10:00 gives 35 hours (126000 s) and 23:30 gives 21.5 hours
    // (77400 s).
    target.tm_mday += 1;
    target.tm_hour = kLocalPushRecoveryHour;
    target.tm_min = 0;
    target.tm_sec = 0;
    return static_cast<int>(korrin2d::Device::fromLocalTime(target) - korrin2d::Device::fromLocalTime(now));
}

void updateLocalPushForRecovery() {
    const int delay = localPushRecoveryDelay(TimeManager::getInstance()->getTime());
    CommonBridge::CancelLocalPush(kLocalPushRecoveryTag);
    const std::string text = LanguageManager::getInstance()->LocalizedString(kRecoveryText, kFallback);
    CommonBridge::RequestLocalPush(delay, text.c_str(), kLocalPushRecoveryTag);
    korrin2d::log("updateLocalPushForRecovery %s in %d s", kLocalPushRecoveryTag, delay);
}

void updateLocalPushEventNotJoin() {}
