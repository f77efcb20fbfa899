// The how-to picture download: its two operations have no body and nothing calls them.
#pragma once

#include <string>

#include "korrin2d/scene/Node.h"

class DownloadManager {
public:
    void getHowToPictureFromServer(const std::string& name);
    void onHowToHttpRequestCompleted(korrin2d::Node* sender, void* data);
};
