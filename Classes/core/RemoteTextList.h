// The rules shared by the text lists downloaded from the static-file host, one record a line.
//
// Address: the list's built-in URL (the deployment's built-in host over https followed by the list's
// path) is a key of the localisation table, and its value is the address fetched; a table without the key
// gives "none", which fails as a request. A value on the built-in host is fetched from the static-file host
// that the deployment set (AppConfig::setHostUrl), so the shipped strings files serve any host; a value on
// any other host is fetched as it stands.
//
// Answer: only a completed request with status 200 is read. The body is cut at every line feed (split()):
// a line of length 0 ends the list; a line starting with "#" is skipped; otherwise blanks (the space
// character only) are trimmed at both ends, an empty result is skipped, and the rest is one record. A
// record that does not parse ends the reading with false.
#pragma once

#include <functional>
#include <string>

namespace korrin2d {
class HttpResponse;
}

class RemoteTextList {
public:
    // The key under which the localisation table names the list at `path`.
    static std::string builtinUrl(const char* path);
    // The address to fetch for the list at `path`.
    static std::string addressOf(const char* path);
    // The address of a remote page named by the localisation key `key` (a "url_..." key): its value, with
    // the built-in host replaced by the configured static host as for the lists.
    static std::string pageAddressOf(const char* key);

    // Whether the answer is one to read (completed, status 200).
    static bool isReadable(korrin2d::HttpResponse* response);
    static std::string bodyOf(korrin2d::HttpResponse* response);

    // Hands each record line, in order, to `record`; false as soon as `record` refuses one.
    static bool readLines(const std::string& body,
                          const std::function<bool(const std::string& line)>& record);

private:
    RemoteTextList() = delete;
};
