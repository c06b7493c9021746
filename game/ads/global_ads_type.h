#pragma once
/// The kinds of ad a caller can ask the dispatcher for; only the two Adivery kinds are handled.

namespace game {

enum class GlobalAdsType {
    NONE = 0,
    TAPSELL_VIDEO_REWARD = 1,
    TAPSELL_BANNER_STANDARD = 2,
    ADMOB_VIDEO_REWARD = 3,
    ADMOB_BANNER_STANDARD = 4,
    ADIVERY_VIDEO_REWARD = 5,
    ADIVERY_BANNER_STANDARD = 6
};

}  // namespace game
