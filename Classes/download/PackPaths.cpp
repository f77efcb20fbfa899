/*
 * Decides whether names and addresses from a pack list or zip may be used, and joins accepted
 * names to the writable path. The name checks rest on split and isPlainComponent plus a refusal
 * through isReservedName, while URLs take a separate route that ends in isLoopbackHost. The path
 * builders run the matching check themselves and answer a refused name with an empty string, so
 * callers must test for that before using the result. No state is kept between calls, and only
 * isRealFolderBelow touches the file system.
 */
#include "download/PackPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

// The system's own files at the top of the writable path.
constexpr const char* kReservedNames[] = {
    "server_resourcedata.plist", "inimage_server_resourcedata.plist",
    "local_resourcedata.plist",  "inimage_local_resourcedata.plist",
    "UserDefault.sqlite",
};

// Keeps empty parts: "a//b" gives "a", "" and "b", and an empty path gives one empty part. Callers
// rely on both, since isPlainComponent refuses the empty part and front() needs at least one.
std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '/') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

// A NUL would cut the name short once c_str() hands it to the system, so the name checked and the
// name opened would differ.
bool isPlainComponent(const std::string& part) {
    return !part.empty() && part != "." && part != ".." && part.find('\\') == std::string::npos &&
           part.find('\0') == std::string::npos;
}

// A relative path of plain components; `trailingSlash` allows one final "/".
bool isPlainRelativePath(const std::string& path, bool trailingSlash) {
    if (path.empty() || path[0] == '/' || path[0] == '\\')
        return false;
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        return false;
    std::string body = path;
    // Only one slash is dropped: "a/" is checked as "a", but "a//" becomes "a/", whose empty last
    // part is refused.
    if (trailingSlash && body.size() > 1 && body.back() == '/')
        body.pop_back();
    for (const std::string& part : split(body)) {
        if (!isPlainComponent(part))
            return false;
    }
    // Only the first component can collide, because the reserved files lie directly in the
    // writable path.
    return !PackPaths::isReservedName(split(body).front());
}

bool iequalsPrefix(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) !=
                                    std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// Three digits at most keep atoi in range; leading zeros pass, so "001" counts as 1.
bool isDecimalByte(const std::string& part) {
    if (part.empty() || part.size() > 3)
        return false;
    for (char c : part) {
        if (c < '0' || c > '9')
            return false;
    }
    return std::atoi(part.c_str()) <= 255;
}

bool isLoopbackHost(const std::string& host) {
    if (host == "[::1]")
        return true;
    std::string lower;
    for (char c : host)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "localhost")
        return true;
    // Dots become slashes so that split can be reused; the caller has already cut the host at the
    // first slash.
    const std::vector<std::string> parts = split([&] {
        std::string dotted = host;
        for (char& c : dotted)
            c = c == '.' ? '/' : c;
        return dotted;
    }());
    if (parts.size() != 4)
        return false;
    for (const std::string& part : parts) {
        if (!isDecimalByte(part))
            return false;
    }
    return parts[0] == "127";
}

}  // namespace

bool PackPaths::isReservedName(const std::string& name) {
    for (const char* reserved : kReservedNames) {
        if (name.compare(0, std::char_traits<char>::length(reserved), reserved) == 0)
            return true;
    }
    return false;
}

bool PackPaths::isSafeFileName(const std::string& name) {
    // Stricter than a plain component: ".." may not occur anywhere, so "a..b.zip" is refused too.
    return isPlainComponent(name) && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos && !isReservedName(name);
}

bool PackPaths::isSafeFolder(const std::string& folder) {
    return isPlainRelativePath(folder, true);
}

bool PackPaths::isSafeEntryName(const std::string& name, size_t storedLength) {
    if (storedLength != name.size())
        return false;
    return isPlainRelativePath(name, true);
}

bool PackPaths::isAllowedPackUrl(const std::string& url) {
    if (url.find('\0') != std::string::npos)
        return false;
    // The prefix is 8 characters long, so at least one more must follow it.
    if (iequalsPrefix(url, "https://"))
        return url.size() > 8;
    if (!iequalsPrefix(url, "http://"))
        return false;
    const std::string rest = url.substr(7);
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    // In "localhost@other" the host is "other", so judging the leading text would accept the wrong
    // machine.
    if (authority.find('@') != std::string::npos)
        return false;
    std::string host = authority;
    // An IPv6 host contains colons itself, so its port is looked for only after the closing
    // bracket.
    if (!host.empty() && host[0] == '[') {
        const size_t close = host.find(']');
        if (close == std::string::npos)
            return false;
        const std::string port = host.substr(close + 1);
        if (!port.empty() && (port[0] != ':' || port.find_first_not_of("0123456789", 1) != std::string::npos))
            return false;
        host = host.substr(0, close + 1);
    } else {
        const size_t colon = host.find(':');
        if (colon != std::string::npos) {
            if (host.find_first_not_of("0123456789", colon + 1) != std::string::npos)
                return false;
            host = host.substr(0, colon);
        }
    }
    return isLoopbackHost(host);
}

std::string PackPaths::zipPath(const std::string& writablePath, const std::string& fileName) {
    return isSafeFileName(fileName) ? writablePath + fileName : std::string();
}

std::string PackPaths::folderPath(const std::string& writablePath, const std::string& folder) {
    if (!isSafeFolder(folder))
        return std::string();
    return writablePath + folder + (folder.back() == '/' ? "" : "/");
}

std::string PackPaths::unpackFolderPath(const std::string& writablePath, const std::string& fileName) {
    if (!isSafeFileName(fileName))
        return std::string();
    // "maps.v2.zip" gives "maps.v2". ".zip" leaves an empty stem, which would name the writable
    // path itself, hence the refusal below.
    const size_t dot = fileName.rfind('.');
    const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    if (stem.empty())
        return std::string();
    return writablePath + stem;
}

bool PackPaths::isRealFolderBelow(const std::string& writablePath, const std::string& relative) {
    if (!isSafeFolder(relative))
        return false;
    int dir = ::open(writablePath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    std::string body = relative;
    if (body.back() == '/')
        body.pop_back();
    for (const std::string& part : split(body)) {
        // O_NOFOLLOW guards only the last component of a path, so each one is opened singly,
        // relative to its parent. The parent is closed before the result is tested, so neither
        // outcome leaks it.
        const int next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(dir);
        if (next < 0)
            return false;
        dir = next;
    }
    ::close(dir);
    return true;
}
