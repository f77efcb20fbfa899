/*
 * Keeps one process-wide copy of the deployment settings, which starts as the shipped values and
 * is replaced whole or one address at a time. Readers get a reference to that copy, so a later
 * change shows through it. A time service address given by a host goes through bareHost(); the
 * other addresses are stored as given.
 */
#include "core/HostConfig.h"

#include "core/AppConfig.h"
#include "core/NtpManager.h"

namespace {

HostConfig::Values makeShipped() {
    HostConfig::Values v;
    v.appId = "sorelune";
    v.storeHost = "store.example";
    v.supportAddress = "support@sorelune.example";
    v.gamesPageUrl = "https://www.velnari.example/games/";
    v.copyrightLine = "(C) Velnari Games";
    v.staticHostUrl = AppConfig::kDefaultHostUrl;
    v.timeServiceUrl = NtpManager::kDefaultTimeServiceHost;
    v.transferServerUrl = "https://transfer.velnari.example";
    v.optoutApiUrl = "https://api.velnari.example";
    return v;
}

// "host:port" of an address that may come with a scheme and a trailing "/".
std::string bareHost(std::string url) {
    for (const char* scheme : {"https://", "http://"}) {
        std::string prefix(scheme);
        if (url.compare(0, prefix.size(), prefix) == 0) {
            url.erase(0, prefix.size());
            break;
        }
    }
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

// Host-filled deployment facts (see the header: not process state of the app).
HostConfig::Values s_values = makeShipped();

}  // namespace

HostConfig::Values HostConfig::shipped() {
    return makeShipped();
}

const HostConfig::Values& HostConfig::get() {
    return s_values;
}

void HostConfig::fill(const Values& values) {
    s_values = values;
    // Must follow the whole copy, which has just stored the address in its raw form.
    s_values.timeServiceUrl = bareHost(values.timeServiceUrl);
}

void HostConfig::restoreShipped() {
    s_values = makeShipped();
}

void HostConfig::setStaticHostUrl(const std::string& url) {
    s_values.staticHostUrl = url;
}

void HostConfig::setTimeServiceUrl(const std::string& url) {
    s_values.timeServiceUrl = bareHost(url);
}
