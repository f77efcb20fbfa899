// The settings of a desktop host (the simulator, the test harness): one text file of `key = value` lines.
// Blank lines and lines starting with '#' are ignored; blanks around keys and values are dropped; a later
// line wins over an earlier one; unknown keys are kept (and written back by save()).
//
// Defaults are those of a real install talking to the local peers: the host URLs are empty until the
// host fills them from the peers it started (useLocalPeer), unless the file names them explicitly.
#pragma once

#include <map>
#include <set>
#include <string>

namespace host {

class HostSettings {
public:
    // Host URLs (scheme, host and port, no trailing slash).
    static constexpr const char* kStaticHostUrl = "static_host_url";    // static-file host
    static constexpr const char* kTimeServiceUrl = "time_service_url";  // "/cgi-bin/time"
    static constexpr const char* kTransferServerUrl = "transfer_server_url";
    static constexpr const char* kOptoutApiUrl = "optout_api_url";  // "/pro/optoutrequest"
    // A PEM file of CA certificates the HTTP client trusts besides the system store; "" for none.
    static constexpr const char* kSslCaFile = "ssl_ca_file";
    // App facts.
    static constexpr const char* kAppId = "app_id";
    static constexpr const char* kStoreHost = "store_host";
    static constexpr const char* kSupportAddress = "support_address";
    static constexpr const char* kGamesPageUrl = "games_page_url";
    static constexpr const char* kCopyrightLine = "copyright_line";
    // Device facts the simulated Java part reports.
    static constexpr const char* kVersionCode = "version_code";
    static constexpr const char* kPackageName = "package_name";
    static constexpr const char* kManufacturer = "manufacturer";
    static constexpr const char* kDeviceLanguage = "device_language";  // the engine's language number
    static constexpr const char* kExternalStorageDir =
        "external_storage_dir";  // "" = under the writable path
    static constexpr const char* kTimezoneOffsetMinutes =
        "timezone_offset_minutes";  // minutes east of UTC; default 540 (Japan)
    static constexpr const char* kStorageAccessAllowed = "storage_access_allowed";
    // How the simulated Java part behaves by default.
    static constexpr const char* kMovieSeconds = "movie_seconds";          // frame time until the movie ends
    static constexpr const char* kAdReportDelayMs = "ad_report_delay_ms";  // real time before an ad report
    static constexpr const char* kConsentAnswer = "consent_answer";        // yes, no or never
    static constexpr const char* kAttributionAnswer = "attribution_answer";  // yes, no or never
    static constexpr const char* kLanguagePick = "language_pick";    // -1 = keep the language passed in
    static constexpr const char* kSecureStorage = "secure_storage";  // available, refuses, missing or lost

    HostSettings();

    // Reads a file over the current values. False (logged) when it cannot be read; values stay as they were.
    bool load(const std::string& path);
    void parse(const std::string& text);
    bool save(const std::string& path) const;

    bool has(const std::string& key) const;
    std::string get(const std::string& key, const std::string& fallback = std::string()) const;
    // The decimal value, or `fallback` when absent or not a number.
    int getInt(const std::string& key, int fallback) const;
    double getDouble(const std::string& key, double fallback) const;
    // true/yes/1 and false/no/0 (any case); else `fallback`.
    bool getBool(const std::string& key, bool fallback) const;
    // Values set here count as explicit: useLocalPeer does not replace them.
    void set(const std::string& key, const std::string& value);

    // Sets `key` to a local peer's base URL unless the file or set() named it.
    void useLocalPeer(const std::string& key, const std::string& baseUrl);

    const std::map<std::string, std::string>& values() const { return _values; }

    // Hands the app facts and host URLs to the system's settings view (HostConfig). Main thread, before
    // the application object is made.
    void applyToSystem() const;

private:
    std::map<std::string, std::string> _values;
    std::set<std::string> _explicit;
};

}  // namespace host
