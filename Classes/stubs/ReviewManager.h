// Placeholder until the store-review request lands: the two operations the home screen calls.
#pragma once

namespace korrin2d {
class Node;
}

class ReviewManager {
public:
    static ReviewManager* getInstance();
    // Due when the request is not finished, no story allowance is left, the player has logged in on two
    // days or more and the later-counter is above 2.
    static bool isShowReviewPopup();
    // Opens the request over `parent` for the partner of the current mode (the popup comes with the request).
    void showReviewPopup(korrin2d::Node* parent);
    // The request's keys back to a first install's: not finished, asked again after three days.
    void resetReview();
};
