#pragma once
/// The game's shared fixed values: scene names, preference keys, starting balances, the share
/// text and the enumerations stored or passed as ints. Read-only, fixed when the program starts.

#include <string>
#include <string_view>

namespace game {

/// The store's web address for app pages and the link to one app's page on it. The address is
/// a build setting ("store.webAddress"), given once at start.
struct StoreLinks {
    static void configure(std::string webAddress);
    /// Throws std::logic_error before configure().
    static const std::string& webAddress();
    static std::string appPage(std::string_view packageId) {
        return webAddress() + "/app/" + std::string(packageId);
    }
};

/// The sentence of the share text, before the store link.
struct ShareMessage {
    static constexpr std::string_view Sentence =
        "ی بازی خیلی باحال پیدا کردم برو از کافه بازار دانلودش کن";
};

struct Constant {
    struct ScenesNames {
        static constexpr std::string_view HOME = "Home";
        static constexpr std::string_view SKIN_MANAGER = "SkinManager";
        static constexpr std::string_view GAME = "Game";
        static constexpr std::string_view SETTING = "Setting";
        /// The first scene of a launch; it makes the persistent services.
        static constexpr std::string_view SPLASH = "Splash";
    };

    /// Preference keys the game reads and writes through PlayerPrefs.
    struct SharePreferences {
        static constexpr std::string_view SKIN_INDEX = "SkinId";
        static constexpr std::string_view SKIN_NAME = "SkinName";
        static constexpr std::string_view BEST_SCORE = "BestScore";
        /// The highest score ever reached (BestScore holds the last one).
        static constexpr std::string_view HIGH_SCORE = "HighScore";
        /// Encrypted decimal: the coin balance.
        static constexpr std::string_view COIN = "Coin";
        /// Encrypted decimal: the heart balance.
        static constexpr std::string_view Exilar = "Exilar";
        /// Passphrase of the encrypted values (never written by this store: reads as "").
        static constexpr std::string_view VANTOR_LICENSE = "VantorLicense";
        static constexpr std::string_view IS_FIRST = "isFirst";
        static constexpr std::string_view QualitySettings = "QualitySettings";
        static constexpr std::string_view SoundSetting = "SoundSetting";
        static constexpr std::string_view PlayMusicInBackground = "PlayMusicInBackground";
        static constexpr std::string_view BackgroundVolumeValue = "BackgroundVolumeValue";
        /// JSON list of the store orders already credited, so each is credited once.
        static constexpr std::string_view CreditedOrders = "CreditedOrders";
    };

    struct MyStatics {
        static constexpr std::string_view BuyCoinText = "BuyCoinText";
        static constexpr std::string_view FirstCoin = "10";
        static constexpr std::string_view FirstExilar = "7";
        /// "10" encrypted under the build's cipher salt with the empty passphrase.
        static constexpr std::string_view DefualtCoin = "71HVQKCNdJabI5CR0t6OhA==";
        static constexpr std::string_view BuyCoinPanel = "BuyCoinPanel";
        static constexpr std::string_view LUNCH_COUNT = "LUNCH_COUNT";
        static constexpr std::string_view ReviewsType = "ReviewsType";
        static constexpr int FiftyCoin = 50;
        static constexpr int DefualtSoundVolume = 5;
    };

    static constexpr std::string_view Title = "Share As";
    /// The share sentence and the store link of the shared app.
    static std::string TextShare() {
        return std::string(ShareMessage::Sentence) + " " +
               StoreLinks::appPage("com.falvin.mossbeck");
    }
    /// Key of the chosen language (its position in the localization list).
    static constexpr std::string_view DefualtLanguage = "DefualtLanguage";

    /// Reward kinds of a rewarded video.
    enum class AdsType {
        ADD_COIN = 0,
        GAME_OVER = 1,
        ADD_HEART_HOME = 2,
        ADD_HEART_GAME = 3,
        ADD_HEART_PANEL = 4
    };
    /// The store through which a coin pack is bought.
    enum class InPurcheType { CAFE_BAZAR = 0, GOOGLE_PLAY = 1 };
    enum class AdvertisingCompaniesType {
        NONE = 0,
        TAPPSELL = 1,
        ADMOB = 2,
        VANTOR_ADS = 3,
        CHARTBOOST = 4
    };
    enum class AdsRewardType { Fifty_Coin = 0, Twenty_Coin = 1 };
    /// Which volume level a slider edits; the member names are the volume keys.
    enum class SoundViewType { SoundView_Effect = 0, SoundView_Music = 1 };
    enum class ReviewsType { NeverShowAgain = 0, ShowLater = 1, ShowNow = 2 };
};

/// Defaults with which the game reads the keys of Constant (a read never stores them).
struct PrefDefaults {
    static constexpr int SKIN_INDEX = 0;
    static constexpr int BEST_SCORE = 0;
    static constexpr int HIGH_SCORE = 0;
    static constexpr int IS_FIRST = 1;
    static constexpr int QualitySettings = 1;
    static constexpr int DefualtLanguage = 0;
    static constexpr int SoundVolume = Constant::MyStatics::DefualtSoundVolume;
    static constexpr int ExilarHearts = 0;
    /// Position stored by a selectable list under its own key.
    static constexpr int ListIndex = 0;
};

/// Member names as text (the names of SoundViewType are preference keys).
std::string_view toString(Constant::SoundViewType value);
std::string_view toString(Constant::AdsType value);
std::string_view toString(Constant::InPurcheType value);
std::string_view toString(Constant::AdvertisingCompaniesType value);

}  // namespace game
