// One request for the server time with its fallbacks, and the login-day bookkeeping.
//
// request() asks the time service over https, then over http of the same address, and when neither gives
// a time text with status 200 it takes the device clock (getLocalTime()), so every request ends in exactly
// one answer to the callbacks. An answer that is not a time text (an error or portal page served with 200)
// counts as a failed one. Every answer, the fallback included, runs the login-day bookkeeping in the
// user-defaults store:
//   "last_login_update_time"          string  time text of the last counted login day ("" before the first)
//   "temp_last_login_update_time"     string  time text of a new login day waiting to be counted
//   "temp_continue_login_days_update" int     1 while a new login day waits for the home screen, else 0
//   "sns_posted"                      int     0 at the very first answer
//   "last_get_time", "next_update_time_sec"   only on the count-callback path
//
// An engine node: a pending request holds a reference to it. Main thread only (requests and the HTTP
// client's completions).
#pragma once

#include <string>
#include <vector>

#include "core/TimeUtils.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/scene/Node.h"

namespace korrin2d {
class HttpClient;
class HttpResponse;
}  // namespace korrin2d

class NtpManager;

// Receives a count of days or hours.
class NtpCallBack {
public:
    NtpCallBack() {}
    virtual ~NtpCallBack() {}
    virtual void callback(NtpManager* manager, int count) = 0;
};

// Receives the synchronised seconds: the instant plus the device's zone offset, so that a UTC breakdown of
// them shows the device's local wall clock.
class NtpNowTimeCallBack {
public:
    NtpNowTimeCallBack() {}
    virtual ~NtpNowTimeCallBack() {}
    virtual void callback(NtpManager* manager, double seconds) = 0;
};

class NtpManager : public korrin2d::Node {
public:
    // The device's offset from UTC in minutes; Japan time until the activity reports the device's.
    static int timezone_diff;
    // Every writer of timezone_diff calls it first: a process restart puts it back to 540.
    static void keepTimezoneForProcess();

    static constexpr const char* kTimePath = "/cgi-bin/time";
    static constexpr const char* kDefaultTimeServiceHost = "ntp.timeservice.example";

    // The time service's host (and port), a setting of the deployment. A leading "http://" or "https://"
    // and a trailing "/" are dropped, so a base URL can be passed as it is. Managers made afterwards use it.
    static void setTimeServiceHost(const std::string& host);
    static const std::string& getTimeServiceHost();

    // The count callback is owned (close() deletes it); the now-time callback is not.
    NtpManager(NtpCallBack* countCallback, NtpNowTimeCallBack* nowTimeCallback);
    explicit NtpManager(NtpNowTimeCallBack* nowTimeCallback);
    ~NtpManager() override;

    // Starts again at the first URL.
    void request();
    // Sends a GET of the URL in use with `handler` on this manager as its completion.
    void request(korrin2d::SEL_HttpResponse handler);
    // The completion: a time text with status 200 is the answer; anything else moves to the next URL, and
    // after the last one the device clock answers.
    virtual void callback(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);

    void updateDaysUpdateData(const std::string& text);
    // Days since "last_get_time" (0 when negative or when there is none); stores text there and the seconds
    // to the next local midnight in "next_update_time_sec".
    int countOverStandardTime(const std::string& text);
    // Whole hours since "last_get_time" (negative when that lies in the future); stores text there unless
    // the stored time lies an hour or more ahead; then hands the text's seconds to the now-time callback.
    int countOverHourTime(const std::string& text);
    // Runs countOverHourTime on the device's time and hands the hours to the count callback.
    void forceUpdate();
    // Deletes the count callback.
    void close();

    // The owner of a now-time callback that goes away before its answer clears it here.
    void setNowTimeCallBack(NtpNowTimeCallBack* callback) { m_nowTimeCallback = callback; }

    // The synchronised seconds of a time text, as the now-time callback receives them.
    static double synchronisedSeconds(const std::string& text);

    const std::vector<std::string>& getUrls() const { return m_urls; }
    int getUrlIndex() const { return m_index; }

    const char* getClassName() const override { return "NtpManager"; }

    NtpManager(const NtpManager&) = delete;
    NtpManager& operator=(const NtpManager&) = delete;

private:
    NtpCallBack* m_countCallback = nullptr;
    NtpNowTimeCallBack* m_nowTimeCallback = nullptr;
    std::vector<std::string> m_urls;
    int m_index = 0;
};
