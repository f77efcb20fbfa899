// The deployment's settings as the system reads them: app facts (app id, store host, support address, the
// maker's games page and copyright line) and the addresses of the hosts the system talks to (static-file
// host, time service, transfer server, opt-out API). Read-only for the system; the host (the platform
// start-up, the desktop simulator, the test world) fills it once at start-up, before the application object
// is made. Until a host fills it, it reads the shipped values.
//
// These are the host's facts, not the app's state: a restart of the app keeps them (the host fills them
// again before the next launch), so nothing here is torn down with the process state.
// Main thread.
#pragma once

#include <string>

class HostConfig {
public:
    struct Values {
        std::string appId;
        std::string storeHost;
        std::string supportAddress;
        std::string gamesPageUrl;
        std::string copyrightLine;
        // Scheme, host and port, no trailing "/".
        std::string staticHostUrl;
        // Host and port: a leading "http://" or "https://" and a trailing "/" given to fill() are dropped.
        std::string timeServiceUrl;
        std::string transferServerUrl;
        std::string optoutApiUrl;
    };

    // What a release build carries.
    static Values shipped();
    // The values in force.
    static const Values& get();
    // Replaces every value (the host, at start-up).
    static void fill(const Values& values);
    // Back to the shipped values.
    static void restoreShipped();

    // One address at a time, for the deployment's one-off setters (AppConfig::setHostUrl,
    // NtpManager::setTimeServiceHost).
    static void setStaticHostUrl(const std::string& url);
    static void setTimeServiceUrl(const std::string& url);

    static const std::string& appId() { return get().appId; }
    static const std::string& storeHost() { return get().storeHost; }
    static const std::string& supportAddress() { return get().supportAddress; }
    static const std::string& gamesPageUrl() { return get().gamesPageUrl; }
    static const std::string& copyrightLine() { return get().copyrightLine; }
    static const std::string& staticHostUrl() { return get().staticHostUrl; }
    static const std::string& timeServiceUrl() { return get().timeServiceUrl; }
    static const std::string& transferServerUrl() { return get().transferServerUrl; }
    static const std::string& optoutApiUrl() { return get().optoutApiUrl; }
};
