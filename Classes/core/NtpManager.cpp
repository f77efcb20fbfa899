/*
 * Fetches a time text, falls back to the device clock, and turns the result into day counts and
 * seconds for two callbacks. request() starts at the first URL, and callback() either accepts the
 * answer or moves m_index on and sends again. The accepted text first updates the login-day
 * entries in the user-defaults store, then goes to the count callback and last to the now-time
 * callback. forceUpdate() skips the network and counts hours from the device time instead.
 */
#include "core/NtpManager.h"

#include <cstdint>

#include "core/HostConfig.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/storage/UserDefault.h"
#include "korrin2d/base/ProcessState.h"

namespace {

constexpr long kStatusOk = 200;
constexpr const char* kLastLoginUpdateTime = "last_login_update_time";
constexpr const char* kTempLastLoginUpdateTime = "temp_last_login_update_time";
constexpr const char* kTempContinueLoginDaysUpdate = "temp_continue_login_days_update";
constexpr const char* kSnsPosted = "sns_posted";
constexpr const char* kLastGetTime = "last_get_time";
constexpr const char* kNextUpdateTimeSec = "next_update_time_sec";

bool startsWith(const std::string& text, const char* prefix) {
    // A text shorter than the prefix simply compares as different.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

}  // namespace

int NtpManager::timezone_diff = 540;

void NtpManager::keepTimezoneForProcess() {
    static korrin2d::ProcessStateOnce once;
    once.ensure("NtpManager::timezone_diff", [] { timezone_diff = 540; });
}

void NtpManager::setTimeServiceHost(const std::string& host) {
    std::string bare = host;
    for (const char* scheme : {"https://", "http://"}) {
        if (startsWith(bare, scheme)) {
            bare.erase(0, std::char_traits<char>::length(scheme));
            break;
        }
    }
    while (!bare.empty() && bare.back() == '/') {
        bare.pop_back();
    }
    HostConfig::setTimeServiceUrl(bare);
}

const std::string& NtpManager::getTimeServiceHost() {
    return HostConfig::timeServiceUrl();
}

NtpManager::NtpManager(NtpCallBack* countCallback, NtpNowTimeCallBack* nowTimeCallback)
    : m_countCallback(countCallback), m_nowTimeCallback(nowTimeCallback) {
    keepTimezoneForProcess();
    init();
    // The addresses are fixed here, so a host set later does not reach this manager.
    m_urls.push_back("https://" + HostConfig::timeServiceUrl() + kTimePath);
    m_urls.push_back("http://" + HostConfig::timeServiceUrl() + kTimePath);
}

NtpManager::NtpManager(NtpNowTimeCallBack* nowTimeCallback) : NtpManager(nullptr, nowTimeCallback) {}

NtpManager::~NtpManager() = default;

void NtpManager::request() {
    m_index = 0;
    request(httpresponse_selector(NtpManager::callback));
}

void NtpManager::request(korrin2d::SEL_HttpResponse handler) {
    // After the last URL has failed, m_index is one past the end; a direct call of this overload
    // then starts over at the first.
    if (m_index < 0 || m_index >= static_cast<int>(m_urls.size())) {
        m_index = 0;
    }
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setRequestType(korrin2d::HttpRequest::Type::GET);
    request->setUrl(m_urls[m_index]);
    request->setResponseCallback(this, handler);
    korrin2d::HttpClient::getInstance()->send(request);
    korrin2d::log("NtpManager::request %s", request->getUrl());
}

void NtpManager::callback(korrin2d::HttpClient* /*client*/, korrin2d::HttpResponse* response) {
    std::string text;
    bool answered = false;
    if (response != nullptr && response->isSucceed() && response->getResponseCode() == kStatusOk) {
        const std::vector<char>* data = response->getResponseData();
        text.assign(data->begin(), data->end());
        answered = isTimeText(text);
        if (!answered) {
            korrin2d::log("NtpManager::callback not a time text (%zu bytes)", text.size());
        }
    } else {
        korrin2d::log("NtpManager::callback failed code=%ld %s", response ? response->getResponseCode() : -1L,
                      response ? response->getErrorBuffer() : "");
    }
    if (!answered) {
        ++m_index;
        // Returning here keeps the callbacks silent until an address answers or the device clock
        // takes over, so they hear one result per request().
        if (m_index < static_cast<int>(m_urls.size())) {
            request(httpresponse_selector(NtpManager::callback));
            return;
        }
        text = getLocalTime();
        korrin2d::log("NtpManager::callback using the device time %s", text.c_str());
    }

    updateDaysUpdateData(text);
    if (m_countCallback != nullptr) {
        // "last_get_time" and "next_update_time_sec" are written inside this argument, so without
        // a count callback they stay untouched here.
        m_countCallback->callback(this, countOverStandardTime(text));
    }
    if (m_nowTimeCallback != nullptr) {
        m_nowTimeCallback->callback(this, synchronisedSeconds(text));
    }
}

double NtpManager::synchronisedSeconds(const std::string& text) {
    __time_st fields;
    parseTimeText(text, fields);
    const int64_t t1 = korrin2d::Device::fromLocalTime(toTm(fields));
    // The text is in Japan time but was converted as if it were local, so this shifts it to the
    // true instant. With timezone_diff 60 and no summer time, 21:00 is first taken as 20:00 UTC;
    // plus 1 hour and minus 9 gives 12:00 UTC. The local fields then read 13:00, and the final
    // addition makes a UTC breakdown show 13:00 as well.
    const int64_t t2 = t1 + timezone_diff * 60LL - kJapanOffsetSeconds;
    std::tm local = korrin2d::Device::toLocalTime(t2);
    local.tm_isdst = 0;
    const int64_t t3 = korrin2d::Device::fromLocalTime(local);
    return static_cast<double>(t3 + timezone_diff * 60LL);
}

void NtpManager::updateDaysUpdateData(const std::string& text) {
    __time_st now;
    parseTimeText(text, now);
    const std::string last = store()->getStringForKey(kLastLoginUpdateTime, "");
    // The very first answer only sets the starting day; no new login day is flagged.
    if (last.empty()) {
        store()->setStringForKey(kLastLoginUpdateTime, text);
        store()->setIntegerForKey(kTempContinueLoginDaysUpdate, 0);
        store()->setStringForKey(kTempLastLoginUpdateTime, "");
        store()->setIntegerForKey(kSnsPosted, 0);
        return;
    }
    __time_st lastFields;
    parseTimeText(last, lastFields);
    // "last_login_update_time" is not moved here, so later answers keep flagging the day until
    // that entry is advanced elsewhere. A clock that went back gives no positive difference and
    // flags nothing.
    if (countDaysDiff(lastFields, now) > 0) {
        store()->setIntegerForKey(kTempContinueLoginDaysUpdate, 1);
        store()->setStringForKey(kTempLastLoginUpdateTime, text);
    }
    // On the same day an empty entry is still filled, but the flag stays as it is.
    if (store()->getStringForKey(kTempLastLoginUpdateTime, "").empty()) {
        store()->setStringForKey(kTempLastLoginUpdateTime, text);
    }
}

int NtpManager::countOverStandardTime(const std::string& text) {
    const __time_st now = parseTimeSt(text);
    // At 21:30:15 this stores 86400 - 1800 - 75600 - 15 = 8985; at exactly midnight it stores the
    // full 86400, not 0.
    store()->setIntegerForKey(kNextUpdateTimeSec, 86400 - now.minute * 60 - now.hour * 3600 - now.second);
    const std::string prev = store()->getStringForKey(kLastGetTime, "");
    int days = 0;
    if (!prev.empty()) {
        days = countDaysDiff(parseTimeSt(prev), now);
    }
    store()->setStringForKey(kLastGetTime, text);
    return days < 0 ? 0 : days;
}

int NtpManager::countOverHourTime(const std::string& text) {
    const long now = parseTime(parseTimeSt(text));
    const std::string prev = store()->getStringForKey(kLastGetTime, "");
    long passed = 0;
    if (!prev.empty()) {
        passed = now - parseTime(parseTimeSt(prev));
    }
    // A clock set back by 30 minutes (-1800) replaces the stored time. One set back by two hours
    // (-7200) leaves it, so the count stays negative until the clock catches up.
    if (passed > -3600) {
        store()->setStringForKey(kLastGetTime, text);
    }
    if (m_nowTimeCallback != nullptr) {
        m_nowTimeCallback->callback(this, synchronisedSeconds(text));
    }
    // Division cuts towards zero: 7199 s gives 1 hour and -1800 s gives 0.
    return static_cast<int>(passed / 3600);
}

void NtpManager::forceUpdate() {
    // The now-time callback runs inside this call, so here it comes before the count callback, the
    // reverse of callback().
    const int hours = countOverHourTime(getLocalTime());
    if (m_countCallback != nullptr) {
        m_countCallback->callback(this, hours);
    }
}

void NtpManager::close() {
    delete m_countCallback;
    // Clearing the pointer makes a second close() harmless and lets a late answer skip the count.
    m_countCallback = nullptr;
}
