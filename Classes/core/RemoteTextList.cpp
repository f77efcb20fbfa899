/*
 * Turns a list path or localisation key into a download address and a finished answer into record
 * lines. Callers test isReadable() before bodyOf(), which uses the response without a null test.
 */
#include "core/RemoteTextList.h"

#include "core/AppConfig.h"
#include "core/LanguageManager.h"
#include "core/Utility.h"
#include "korrin2d/network/HttpResponse.h"

namespace {

constexpr long kStatusOk = 200;

}  // namespace

std::string RemoteTextList::builtinUrl(const char* path) {
    return std::string(AppConfig::kDefaultHostUrl) + path;
}

std::string RemoteTextList::addressOf(const char* path) {
    return pageAddressOf(builtinUrl(path).c_str());
}

// With built-in host H and configured host G, "H/a/b" becomes "G/a/b" and "H" alone becomes "G",
// while "Hx/a" stays, since the character after H is not a slash.
std::string RemoteTextList::pageAddressOf(const char* key) {
    std::string address = LanguageManager::getInstance()->LocalizedString(key, "none");
    const std::string builtinHost = AppConfig::kDefaultHostUrl;
    const std::string& host = AppConfig::getHostUrl();
    // Only a whole host matches: the built-in host followed by a path, or nothing.
    if (host != builtinHost && address.compare(0, builtinHost.size(), builtinHost) == 0 &&
        (address.size() == builtinHost.size() || address[builtinHost.size()] == '/')) {
        address.replace(0, builtinHost.size(), host);
    }
    return address;
}

bool RemoteTextList::isReadable(korrin2d::HttpResponse* response) {
    return response != nullptr && response->isSucceed() && response->getResponseCode() == kStatusOk;
}

std::string RemoteTextList::bodyOf(korrin2d::HttpResponse* response) {
    const std::vector<char>* data = response->getResponseData();
    return std::string(data->begin(), data->end());
}

bool RemoteTextList::readLines(const std::string& body,
                               const std::function<bool(const std::string& line)>& record) {
    for (const std::string& raw : split(body, '\n')) {
        // Both tests look at the untrimmed line: a line of spaces is skipped and does not end the
        // list, and " #x" counts as a record because its first character is a space.
        if (raw.empty()) {
            break;
        }
        if (raw[0] == '#') {
            continue;
        }
        const std::string line = trim(raw, " ");
        if (line.empty()) {
            continue;
        }
        if (!record(line)) {
            return false;
        }
    }
    return true;
}
