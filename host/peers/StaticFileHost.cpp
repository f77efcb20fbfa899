/*
 * Serves files from a data folder, and from an optional second folder when the first has no match.
 * serve() turns the URL path into a file with resolve(), reads it whole, and fills "{{name}}"
 * placeholders in text, JSON and XML content. The mutex guards the folders and placeholders; they
 * are copied out under it, so file access and text replacement run without the lock.
 */
#include "peers/StaticFileHost.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace peers {

namespace fs = std::filesystem;

namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// True when `path` is `root` or lies below it (both canonical).
bool isWithin(const fs::path& root, const fs::path& path) {
    // Compares whole path components, not characters, so "/srv/data2/a" is not taken to be below
    // "/srv/data".
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}

}  // namespace

StaticFileHost::StaticFileHost(const std::string& dataDir) : _dataDir(dataDir) {}

StaticFileHost::~StaticFileHost() {
    stop();
}

void StaticFileHost::setDataDir(const std::string& dataDir) {
    std::lock_guard<std::mutex> lock(_mutex);
    _dataDir = dataDir;
}

std::string StaticFileHost::dataDir() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _dataDir;
}

// Returns the canonical file path, or "" for anything that cannot be served.
std::string StaticFileHost::resolve(const std::string& root, const std::string& urlPath) {
    if (root.empty() || urlPath.empty() || urlPath[0] != '/')
        return std::string();
    // A backslash is a separator on Windows and a NUL ends a path in C calls, so neither may reach
    // the file system.
    if (urlPath.find('\\') != std::string::npos || urlPath.find('\0') != std::string::npos)
        return std::string();
    fs::path relative;
    std::stringstream parts(urlPath.substr(1));
    std::string part;
    while (std::getline(parts, part, '/')) {
        // Empty and "." parts are dropped: "/a//./b/" becomes "a/b".
        if (part.empty() || part == ".")
            continue;
        // Refused even where the result would stay inside the folder, as in "/a/../b".
        if (part == "..")
            return std::string();
        relative /= part;
    }
    // Paths such as "/" name the folder itself, and there is no index file to serve for it.
    if (relative.empty())
        return std::string();

    std::error_code ec;
    fs::path canonicalRoot = fs::canonical(root, ec);
    if (ec)
        return std::string();
    // canonical() follows symbolic links, so a link inside the folder that points out is caught here.
    fs::path target = fs::canonical(canonicalRoot / relative, ec);
    // Directories are refused here as well, since only regular files have a body to send.
    if (ec || !isWithin(canonicalRoot, target) || !fs::is_regular_file(target, ec))
        return std::string();
    return target.string();
}

std::string StaticFileHost::contentTypeFor(const std::string& fileName) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".txt", "text/plain; charset=utf-8"},
        {".conf", "text/plain; charset=utf-8"},
        {".json", "application/json"},
        {".plist", "application/xml"},
        {".xml", "application/xml"},
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".zip", "application/zip"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".lua", "text/plain; charset=utf-8"},
    };
    // The match is case-sensitive, so "a.PNG" gets the generic binary type.
    for (const auto& t : kTypes)
        if (endsWith(fileName, t.first))
            return t.second;
    return "application/octet-stream";
}

bool StaticFileHost::serve(const PeerRequest& request, PeerResponse& response) {
    // Returning false here or below leads to HttpPeer's 404.
    if (request.method != "GET" && request.method != "HEAD")
        return false;
    std::string file = resolve(dataDir(), request.path);
    // The second folder is only a fallback: a file found in the first one hides its namesake
    // there.
    if (file.empty()) {
        const std::string second = secondDataDir();
        if (!second.empty())
            file = resolve(second, request.path);
    }
    if (file.empty())
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    response.status = 200;
    response.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    response.contentType = contentTypeFor(file);
    // rfind with position 0 is a prefix test, which ignores a charset suffix. Archives and images
    // are left alone, because their bytes could contain "{{" by chance.
    if (response.contentType.rfind("text/", 0) == 0 ||
        response.contentType.rfind("application/json", 0) == 0 ||
        response.contentType.rfind("application/xml", 0) == 0)
        response.body = fillPlaceholders(response.body);
    return true;
}

void StaticFileHost::setSecondDataDir(const std::string& dataDir) {
    std::lock_guard<std::mutex> lock(_mutex);
    _secondDataDir = dataDir;
}

std::string StaticFileHost::secondDataDir() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _secondDataDir;
}

void StaticFileHost::setPlaceholder(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> lock(_mutex);
    _placeholders[name] = value;
}

void StaticFileHost::clearPlaceholders() {
    std::lock_guard<std::mutex> lock(_mutex);
    _placeholders.clear();
}

// Makes a single pass, so placeholders inside an inserted value are not expanded. In "a{{name}}b",
// open is 1 and close is 7; the name is the 4 characters from 3, and the scan goes on at 9.
std::string StaticFileHost::fillPlaceholders(const std::string& text) const {
    std::map<std::string, std::string> values;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        values = _placeholders;
    }
    // Set after the copy, so it overrides a placeholder that was registered as "base_url".
    values["base_url"] = baseUrl();
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        size_t open = text.find("{{", at);
        if (open == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, open - at);
        size_t close = text.find("}}", open + 2);
        auto it =
            close == std::string::npos ? values.end() : values.find(text.substr(open + 2, close - open - 2));
        // For an unknown or unclosed name only the braces are copied and the scan resumes right
        // after them. The text stays as it was, and in "{{x{{base_url}}" the inner placeholder is
        // still filled.
        if (it == values.end()) {
            out.append("{{");
            at = open + 2;
            continue;
        }
        out.append(it->second);
        at = close + 2;
    }
    return out;
}

}  // namespace peers
