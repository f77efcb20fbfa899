// When the store-review request is due, and the two keys that record the player's answer:
//   "is_review_finished"    bool, default false: the request is not shown again until it is reset
//   "review_later_counter"  int, default 3: calendar days since the player put the request off
// A node made on first use and retained in `instance` for the life of the process (the process reset
// releases it). Main thread only.
#pragma once

#include "korrin2d/scene/Node.h"

class ReviewManager : public korrin2d::Node {
public:
    static ReviewManager* instance;

    static ReviewManager* getInstance();

    // Due when the request is not finished, no story allowance is left, the player has logged in on two
    // days or more and the later-counter is 3 or more.
    static bool isShowReviewPopup();
    // Opens the request over `parent` for the partner of the current mode. Until the review popup exists
    // it only logs the partner.
    void showReviewPopup(korrin2d::Node* parent);

    // The request is open again: "is_review_finished" := false, "review_later_counter" := 3, flushed.
    void resetReview();
    // One more calendar day since the request was put off.
    void updateReviewLaterCounter();

    const char* getClassName() const override { return "ReviewManager"; }
};
