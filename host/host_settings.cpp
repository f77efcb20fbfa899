/*
 * Holds the simulator's settings as text under string keys, with defaults from the constructor
 * that a key = value file or set can replace. The typed getters convert the text at each call and
 * give the caller's fallback when it does not fit. _explicit remembers which keys were set on
 * purpose, so that useLocalPeer fills in only the others. applyToSystem copies the result into
 * HostConfig, so it belongs after the loading and the local peers.
 */
#include "HostSettings.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/HostConfig.h"
#include "korrin2d/base/Log.h"

namespace host {

namespace {
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    // The cast matters: std::isspace is undefined for a negative char, which a byte of UTF-8 text
    // can be.
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

HostSettings::HostSettings() {
    const HostConfig::Values shipped = HostConfig::shipped();
    // Filled directly and not through set, so that no default counts as explicit and useLocalPeer
    // can still replace it.
    _values = {
        {kStaticHostUrl, ""},
        {kTimeServiceUrl, ""},
        {kTransferServerUrl, ""},
        {kOptoutApiUrl, ""},
        {kSslCaFile, ""},
        {kAppId, shipped.appId},
        {kStoreHost, shipped.storeHost},
        {kSupportAddress, shipped.supportAddress},
        {kGamesPageUrl, shipped.gamesPageUrl},
        {kCopyrightLine, shipped.copyrightLine},
        {kVersionCode, "1"},
        {kPackageName, "jp.co.velnari.lirae.games.sorelune"},
        {kManufacturer, "Simulator"},
        {kDeviceLanguage, "0"},
        {kExternalStorageDir, ""},
        {kTimezoneOffsetMinutes, "540"},
        {kStorageAccessAllowed, "true"},
        {kMovieSeconds, "3"},
        {kAdReportDelayMs, "200"},
        {kConsentAnswer, "yes"},
        {kAttributionAnswer, "yes"},
        {kLanguagePick, "-1"},
    };
}

bool HostSettings::load(const std::string& path) {
    // Binary mode keeps any carriage return at a line's end; trim in parse removes it.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        korrin2d::log("HostSettings::load cannot read %s", path.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    parse(text.str());
    return true;
}

// Adds to the values already held: keys not in the text keep theirs, and a key given twice ends
// with the later value.
void HostSettings::parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        // Only the first '=' splits, so "a = b=c" stores "b=c" under "a". An empty value is
        // accepted, but an empty key is logged and skipped.
        size_t eq = t.find('=');
        std::string key = eq == std::string::npos ? std::string() : trim(t.substr(0, eq));
        if (key.empty()) {
            korrin2d::log("HostSettings::parse line %d is not key = value: %s", number, t.c_str());
            continue;
        }
        set(key, trim(t.substr(eq + 1)));
    }
}

bool HostSettings::save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        korrin2d::log("HostSettings::save cannot write %s", path.c_str());
        return false;
    }
    // Writes the defaults too, so loading the saved text marks each of these keys as explicit,
    // even those with an empty value.
    for (const auto& kv : _values)
        out << kv.first << " = " << kv.second << "\n";
    return static_cast<bool>(out);
}

bool HostSettings::has(const std::string& key) const {
    return _values.count(key) != 0;
}

std::string HostSettings::get(const std::string& key, const std::string& fallback) const {
    auto it = _values.find(key);
    return it == _values.end() ? fallback : it->second;
}

int HostSettings::getInt(const std::string& key, int fallback) const {
    std::string v = get(key);
    if (v.empty())
        return fallback;
    char* end = nullptr;
    // std::strtol sets errno only on an error, so an old value has to be cleared first.
    errno = 0;
    long n = std::strtol(v.c_str(), &end, 10);
    // The whole text must be a number: "200" gives 200, while "200ms" and "3.5" give the fallback.
    // The range test is needed where long is wider than int.
    if (errno || *end != '\0' || n < INT32_MIN || n > INT32_MAX)
        return fallback;
    return static_cast<int>(n);
}

double HostSettings::getDouble(const std::string& key, double fallback) const {
    std::string v = get(key);
    if (v.empty())
        return fallback;
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    return *end == '\0' ? d : fallback;
}

bool HostSettings::getBool(const std::string& key, bool fallback) const {
    // Letter case does not matter, so "Yes" is true; a missing key or another word such as "on"
    // reaches the fallback.
    std::string v = lower(get(key));
    if (v == "true" || v == "yes" || v == "1")
        return true;
    if (v == "false" || v == "no" || v == "0")
        return false;
    return fallback;
}

void HostSettings::set(const std::string& key, const std::string& value) {
    _values[key] = value;
    _explicit.insert(key);
}

void HostSettings::useLocalPeer(const std::string& key, const std::string& baseUrl) {
    // An explicit key wins even when its value is empty. The address stored below is not marked
    // explicit, so a later call can replace it.
    if (_explicit.count(key))
        return;
    _values[key] = baseUrl;
}

void HostSettings::applyToSystem() const {
    HostConfig::Values v = HostConfig::shipped();
    auto take = [this](const char* key, std::string& field) {
        // An empty setting means the shipped value stays, so a setting cannot blank a field here.
        const std::string value = get(key);
        if (!value.empty())
            field = value;
    };
    take(kAppId, v.appId);
    take(kStoreHost, v.storeHost);
    take(kSupportAddress, v.supportAddress);
    take(kGamesPageUrl, v.gamesPageUrl);
    take(kCopyrightLine, v.copyrightLine);
    take(kStaticHostUrl, v.staticHostUrl);
    take(kTimeServiceUrl, v.timeServiceUrl);
    take(kTransferServerUrl, v.transferServerUrl);
    take(kOptoutApiUrl, v.optoutApiUrl);
    HostConfig::fill(v);
}

}  // namespace host
