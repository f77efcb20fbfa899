// The static-file host: GET (and HEAD) of /a/b/c answers the file <data folder>/a/b/c, as the maker's host
// serves the configuration, the text lists, the pack lists and the pack zips under their real paths.
//
// A path that would leave the data folder (a ".." component, a backslash or NUL, or a symbolic link that
// points outside) is refused with 404, as is anything that is not a regular file. Scripted routes
// (HttpPeer) take precedence over the files.
#pragma once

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

    // The file a URL path names under root, or "" when it names none or would leave root.
    static std::string resolve(const std::string& root, const std::string& urlPath);
    // The Content-Type sent for a file name.
    static std::string contentTypeFor(const std::string& fileName);

protected:
    bool serve(const PeerRequest& request, PeerResponse& response) override;

private:
    mutable std::mutex _mutex;
    std::string _dataDir;
};

}  // namespace peers
