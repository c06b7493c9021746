#pragma once
/// A placeholder for an in-app review flow: every operation does nothing, and the review
/// routine ends in its first step.

#include <string>

#include "engine/core/component.h"
#include "engine/routine/coroutine.h"

namespace game {

class ReviewsManager : public engine::Behaviour {
  public:
    int lunchCount = 0;
    std::string reviewStatus;

    bool checkNeedShowDialogReviewNowOrLater() const { return false; }
    void checkShowGoolgeInAppReview() {}
    void btnShowNow() {}
    void btnShowLater() {}
    void btnNeverShowAgain() {}

    static engine::Coroutine RequestReviews();
};

}  // namespace game
