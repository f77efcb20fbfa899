// When the store-review request is due, and what the player answered. The answer lives in two keys of the
// store: "is_review_finished" (bool, default false) and "review_later_counter" (int, default 3: days since
// the player chose "later"). The request is due while it is unfinished, the story allowance is used up
// ("heart_stock_num" 0), the app was opened on two days or more ("continue_login_days") and three days have
// passed since "later".
//
// An engine node made on first use and kept in `instance` for the life of the process (a process restart
// tears it down). It holds nothing but those keys; every operation is static. Main thread.
#pragma once

#include "korrin2d/scene/Node.h"

class ReviewManager : public korrin2d::Node {
public:
    static constexpr const char* kFinishedKey = "is_review_finished";
    static constexpr const char* kLaterCounterKey = "review_later_counter";
    static constexpr int kLaterDays = 3;

    static ReviewManager* getInstance();
    static ReviewManager* instance;

    static bool isShowReviewPopup();
    // Opens the review popup over `node` for the partner of the story mode: the main story's partner in
    // mode 1, the event's otherwise.
    static void showReviewPopup(korrin2d::Node* node);

    // The player reviewed or copied the sample text.
    static void onReview();
    // The player chose "later": the counter starts again at 0.
    static void onLater();
    // The feedback mail was sent: the open review popup closes at its next frame.
    static void onSendMail();
    // A new app version: the request starts afresh.
    static void resetReview();
    // A later calendar day.
    static void updateReviewLaterCounter();

    const char* getClassName() const override { return "ReviewManager"; }

protected:
    ReviewManager() = default;
};
