/*
 * Both definitions are empty, so calling either changes no state.
 */
#include "download/DownloadManager.h"

void DownloadManager::getHowToPictureFromServer(const std::string& /*name*/) {}

void DownloadManager::onHowToHttpRequestCompleted(korrin2d::Node* /*sender*/, void* /*data*/) {}
