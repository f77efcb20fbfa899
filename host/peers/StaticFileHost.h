// The static-file host: GET (and HEAD) of /a/b/c answers the file <data folder>/a/b/c, as the maker's host
// serves the configuration, the text lists, the pack lists and the pack zips under their real paths.
//
// A path that would leave the data folder (a ".." component, a backslash or NUL, or a symbolic link that
// points outside) is refused with 404, as is anything that is not a regular file. Scripted routes
// (HttpPeer) take precedence over the files.
//
// A second data folder (data made at build time, such as test zips) is looked in when the first has no
// such file. Text files (text/*, JSON, XML such as the pack lists) have their placeholders filled:
// "{{base_url}}" is this host's own base URL, and each name given to setPlaceholder
// ("{{transfer_server_url}}"...) its value; an unknown placeholder is left as it is. Other files are served
// byte for byte.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "peers/HttpPeer.h"

namespace peers {

class StaticFileHost : public HttpPeer {
public:
    explicit StaticFileHost(const std::string& dataDir = std::string());
    ~StaticFileHost() override;

    void setDataDir(const std::string& dataDir);
    std::string dataDir() const;
    void setSecondDataDir(const std::string& dataDir);
    std::string secondDataDir() const;
    // "{{name}}" in served text files reads `value` ("base_url" is always this host's base URL).
    void setPlaceholder(const std::string& name, const std::string& value);
    void clearPlaceholders();
    // `text` with its placeholders filled as they would be served.
    std::string fillPlaceholders(const std::string& text) const;

    // The file a URL path names under root, or "" when it names none or would leave root.
    static std::string resolve(const std::string& root, const std::string& urlPath);
    // The Content-Type sent for a file name.
    static std::string contentTypeFor(const std::string& fileName);

protected:
    bool serve(const PeerRequest& request, PeerResponse& response) override;

private:
    mutable std::mutex _mutex;
    std::string _dataDir;
    std::string _secondDataDir;
    std::map<std::string, std::string> _placeholders;
};

}  // namespace peers
