/*
 * Groups constants and enumerations as static members and nested types, so no object of the outer
 * struct is needed. The values are fixed at compile time except the share text, which is put
 * together on each call because the store address is set at run time. Several names also exist in
 * Constant; apart from the coin cipher text, which is taken from there, they are separate
 * definitions that must be changed separately.
 */
#pragma once
/// A second holder of fixed values kept with the game; only IsForceShowPrivatePolicy,
/// MyStatics::packageName and MyStatics::defualtNumberOfWaiting are used.

#include <string>
#include <string_view>

#include "game/state/constant.h"

namespace game {

struct AppConstants {
    struct ScenesNames {
        static constexpr std::string_view MAIN = "Main";
        static constexpr std::string_view GAME = "Game";
        static constexpr std::string_view SETTING = "Setting";
        static constexpr std::string_view TEST = "Test";
    };

    struct MyStatics {
        /// This app's package id; the store-review prompt opens "market://details?id=" + it.
        static constexpr std::string_view packageName = "com.falvin.pondrel";
        /// Initial and reset value of the store-review countdown.
        static constexpr int defualtNumberOfWaiting = 5;
        static constexpr std::string_view Title = "Share As";
        // StoreLinks::configure must have run first, or the std::logic_error of webAddress() comes
        // out of this call. The result is the sentence, a space, the web address, "/app/" and the
        // package id.
        static std::string TextShare() {
            return std::string(ShareMessage::Sentence) + " " + StoreLinks::appPage(packageName);
        }
        static constexpr int DefualtSoundVolume = 5;
        static constexpr std::string_view DefualtLanguage = "DefualtLanguage";
        // CoinManager takes its starting balance from Constant::MyStatics::FirstCoin, so a change
        // here does not reach it.
        static constexpr std::string_view FirstCoin = "20";
        static constexpr std::string_view BuyCoinText = "BuyCoinText";
        static constexpr std::string_view DefualtCoin = Constant::MyStatics::DefualtCoin;
        static constexpr std::string_view BuyCoinPanel = "BuyCoinPanel";
        static constexpr std::string_view GameConfig = "GameConfig";
        static constexpr std::string_view PlayerEyes = "PlayerEyes";
        static constexpr std::string_view imgAvatar = "imgAvatar";
        static constexpr std::string_view CardOnDesk = "CardOnDesk";
    };

    /// The privacy gate applies while this is true.
    static constexpr bool IsForceShowPrivatePolicy = true;
    static constexpr float SpliteSpeed = 0.1f;
    static constexpr float MoveToStoredCardSpeed = 0.2f;
    static constexpr float ArrangeSpeed = 0.1f;
    static constexpr float ChangePositionCardInHandSpeed = 0.001f;
    static constexpr float ScaleAnimationSpeed = 0.3f;
    static constexpr std::string_view bundleVersion = "1.0.5";

    // Same names and numbers as Constant::AdsType but a distinct type: passing one for the other
    // needs a cast.
    enum class AdsType {
        ADD_COIN = 0,
        GAME_OVER = 1,
        ADD_HEART_HOME = 2,
        ADD_HEART_GAME = 3,
        ADD_HEART_PANEL = 4
    };
    enum class PriceType { FREE, VIDEO, COIN };
    // Numbered by position, from None = 0 to HeartToExilar = 13, so inserting a member in the
    // middle shifts the numbers after it.
    enum class ConvertType {
        None,
        AdsToCoin,
        AdsToHeart,
        AdsToExilar,
        AdsToSkip,
        AdsToWildDraw,
        AdsToWildCard,
        AdsToReverseCard,
        CoinToHeart,
        CoinToExilar,
        ExilarToCoin,
        ExilarToHeart,
        HeartToCoin,
        HeartToExilar
    };
    // The order differs from ConvertType: WildCard comes before WildDraw here and after it there,
    // so one cannot be computed from the other by an offset.
    enum class ItemsType { None, Coin, Heart, Exilar, Score, Skip, WildCard, WildDraw, Reverse };
    enum class SharePrefrenses { Tip_LastIndex };
    enum class ReviewsType { NeverShowAgain, ShowLater, ShowNow };

    /// Playing-card enumerations kept with the holder; nothing uses them.
    struct Cards {
        enum class Suit { Clubs, Diamonds, Hearts, Spades };
        // Counts from Two = 0 to Ace = 12, so a number card's face is its value plus 2: Seven is
        // 5.
        enum class Rank {
            Two,
            Three,
            Four,
            Five,
            Six,
            Seven,
            Eight,
            Nine,
            Ten,
            Jack,
            Queen,
            King,
            Ace
        };
    };
};

}  // namespace game
