/*
 * Pins the game's fixed texts, numbers, enumerator values and preference defaults to literal
 * values, so an edit to any of those checked here must be made twice to pass. Texts go through
 * tables that carry the field's name for the failure message, while numbers and enumerators are
 * compared one by one. Two sets of constants, Constant and AppConstants, overlap in names but not
 * always in values, and each is checked against its own table. The last test also depends on
 * process-wide state: the store address has to be configured before the share texts are built.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game/config/game_settings.h"
#include "game/state/app_constants.h"
#include "game/state/constant.h"

namespace {

using game::AppConstants;
using game::Constant;

// The views do not own their text, so a row may refer only to something that outlives the loop,
// such as a literal or a constant. The field name is there for the failure message.
struct TextCase {
    const char* field;
    std::string_view actual;
    std::string_view expected;
};

// Several of these texts are keys under which player data is saved, so changing one would cut the
// game off from values stored earlier. Odd spellings and mixed case are therefore part of the
// contract. A member's name is no guide to its text: SKIN_INDEX holds "SkinId" and IS_FIRST holds
// "isFirst".
TEST(Constant, KeysNamesAndTextsAreExactlyAsStored) {
    using K = Constant::SharePreferences;
    using S = Constant::MyStatics;
    // FirstCoin and FirstExilar are numbers kept as text, so "10" is compared as characters, not
    // as a value.
    const TextCase cases[] = {
        {"ScenesNames::HOME", Constant::ScenesNames::HOME, "Home"},
        {"ScenesNames::SKIN_MANAGER", Constant::ScenesNames::SKIN_MANAGER, "SkinManager"},
        {"ScenesNames::GAME", Constant::ScenesNames::GAME, "Game"},
        {"ScenesNames::SETTING", Constant::ScenesNames::SETTING, "Setting"},
        {"SKIN_INDEX", K::SKIN_INDEX, "SkinId"},
        {"SKIN_NAME", K::SKIN_NAME, "SkinName"},
        {"BEST_SCORE", K::BEST_SCORE, "BestScore"},
        {"COIN", K::COIN, "Coin"},
        {"Exilar", K::Exilar, "Exilar"},
        {"VANTOR_LICENSE", K::VANTOR_LICENSE, "VantorLicense"},
        {"IS_FIRST", K::IS_FIRST, "isFirst"},
        {"QualitySettings", K::QualitySettings, "QualitySettings"},
        {"SoundSetting", K::SoundSetting, "SoundSetting"},
        {"PlayMusicInBackground", K::PlayMusicInBackground, "PlayMusicInBackground"},
        {"BackgroundVolumeValue", K::BackgroundVolumeValue, "BackgroundVolumeValue"},
        {"MyStatics::BuyCoinText", S::BuyCoinText, "BuyCoinText"},
        {"MyStatics::FirstCoin", S::FirstCoin, "10"},
        {"MyStatics::FirstExilar", S::FirstExilar, "7"},
        {"MyStatics::DefualtCoin", S::DefualtCoin, "71HVQKCNdJabI5CR0t6OhA=="},
        {"MyStatics::BuyCoinPanel", S::BuyCoinPanel, "BuyCoinPanel"},
        {"MyStatics::LUNCH_COUNT", S::LUNCH_COUNT, "LUNCH_COUNT"},
        {"MyStatics::ReviewsType", S::ReviewsType, "ReviewsType"},
        {"Title", Constant::Title, "Share As"},
        {"DefualtLanguage", Constant::DefualtLanguage, "DefualtLanguage"},
    };
    // The loop goes on after a mismatch, so one run lists all the rows that differ.
    for (const TextCase& c : cases) EXPECT_EQ(c.actual, c.expected) << "Constant::" << c.field;
}

// The enumerators are cast because scoped values do not convert to int by themselves. Code that
// stores or passes the numbers depends on them, and for members without an explicit value an
// insertion shifts the ones after it: a new entry ahead of ADMOB would turn its 2 into 3.
TEST(Constant, NumbersAndEnumerationValues) {
    EXPECT_EQ(Constant::MyStatics::FiftyCoin, 50);
    EXPECT_EQ(Constant::MyStatics::DefualtSoundVolume, 5);
    using A = Constant::AdsType;
    EXPECT_EQ(static_cast<int>(A::ADD_COIN), 0);
    EXPECT_EQ(static_cast<int>(A::GAME_OVER), 1);
    EXPECT_EQ(static_cast<int>(A::ADD_HEART_HOME), 2);
    EXPECT_EQ(static_cast<int>(A::ADD_HEART_GAME), 3);
    EXPECT_EQ(static_cast<int>(A::ADD_HEART_PANEL), 4);
    EXPECT_EQ(static_cast<int>(Constant::InPurcheType::CAFE_BAZAR), 0);
    EXPECT_EQ(static_cast<int>(Constant::InPurcheType::GOOGLE_PLAY), 1);
    EXPECT_EQ(static_cast<int>(Constant::SoundViewType::SoundView_Effect), 0);
    EXPECT_EQ(static_cast<int>(Constant::SoundViewType::SoundView_Music), 1);
    using C = Constant::AdvertisingCompaniesType;
    EXPECT_EQ(static_cast<int>(C::NONE), 0);
    EXPECT_EQ(static_cast<int>(C::TAPPSELL), 1);
    EXPECT_EQ(static_cast<int>(C::ADMOB), 2);
    EXPECT_EQ(static_cast<int>(C::VANTOR_ADS), 3);
    EXPECT_EQ(static_cast<int>(C::CHARTBOOST), 4);
    EXPECT_EQ(static_cast<int>(Constant::AdsRewardType::Twenty_Coin), 1);
    EXPECT_EQ(static_cast<int>(Constant::ReviewsType::ShowNow), 2);
}

// Since the text serves as a key, renaming an enumerator together with its text would lose the
// saved volume, even though the code still compiled.
TEST(Constant, MemberNamesAsText) {
    // The volume keys are these member names.
    EXPECT_EQ(game::toString(Constant::SoundViewType::SoundView_Effect), "SoundView_Effect");
    EXPECT_EQ(game::toString(Constant::SoundViewType::SoundView_Music), "SoundView_Music");
    EXPECT_EQ(game::toString(Constant::AdsType::ADD_HEART_PANEL), "ADD_HEART_PANEL");
    EXPECT_EQ(game::toString(Constant::InPurcheType::GOOGLE_PLAY), "GOOGLE_PLAY");
    EXPECT_EQ(game::toString(Constant::AdvertisingCompaniesType::VANTOR_ADS), "VANTOR_ADS");
    // The number 9 belongs to no member, and the conversion throws instead of returning empty or
    // made-up text that could end up as a key.
    EXPECT_THROW(game::toString(static_cast<Constant::SoundViewType>(9)), std::out_of_range);
}

// These are the values read when a key has not been saved yet, so changing one alters what a new
// player gets but not a player who already has the key. IS_FIRST and QualitySettings start at 1,
// so a missing key must not be read with a plain zero.
TEST(PrefDefaults, DefaultsTheGameReadsItsKeysWith) {
    EXPECT_EQ(game::PrefDefaults::SKIN_INDEX, 0);
    EXPECT_EQ(game::PrefDefaults::BEST_SCORE, 0);
    EXPECT_EQ(game::PrefDefaults::IS_FIRST, 1);
    EXPECT_EQ(game::PrefDefaults::QualitySettings, 1);
    EXPECT_EQ(game::PrefDefaults::DefualtLanguage, 0);
    // The same 5 appears as DefualtSoundVolume in both sets of constants. Each is checked against
    // a literal, so a change to the starting volume has to be made in all three places and in
    // their tests.
    EXPECT_EQ(game::PrefDefaults::SoundVolume, 5);
    EXPECT_EQ(game::PrefDefaults::ExilarHearts, 0);
    EXPECT_EQ(game::PrefDefaults::ListIndex, 0);
}

// Shared names need not share values: FirstCoin is "20" here and "10" in Constant. DefualtCoin is
// the exception in this table, being compared with Constant's own member, so the two must change
// together.
TEST(AppConstants, ValuesAreExactlyAsGiven) {
    using S = AppConstants::MyStatics;
    const TextCase cases[] = {
        {"ScenesNames::MAIN", AppConstants::ScenesNames::MAIN, "Main"},
        {"ScenesNames::GAME", AppConstants::ScenesNames::GAME, "Game"},
        {"ScenesNames::SETTING", AppConstants::ScenesNames::SETTING, "Setting"},
        {"ScenesNames::TEST", AppConstants::ScenesNames::TEST, "Test"},
        {"bundleVersion", AppConstants::bundleVersion, "1.0.5"},
        {"packageName", S::packageName, "com.falvin.pondrel"},
        {"Title", S::Title, "Share As"},
        {"DefualtLanguage", S::DefualtLanguage, "DefualtLanguage"},
        {"FirstCoin", S::FirstCoin, "20"},
        {"BuyCoinText", S::BuyCoinText, "BuyCoinText"},
        {"DefualtCoin", S::DefualtCoin, Constant::MyStatics::DefualtCoin},
        {"BuyCoinPanel", S::BuyCoinPanel, "BuyCoinPanel"},
        {"GameConfig", S::GameConfig, "GameConfig"},
        {"PlayerEyes", S::PlayerEyes, "PlayerEyes"},
        {"imgAvatar", S::imgAvatar, "imgAvatar"},
        {"CardOnDesk", S::CardOnDesk, "CardOnDesk"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(c.actual, c.expected) << "AppConstants::" << c.field;

    EXPECT_TRUE(AppConstants::IsForceShowPrivatePolicy);
    EXPECT_EQ(S::defualtNumberOfWaiting, 5);
    EXPECT_EQ(S::DefualtSoundVolume, 5);
    // The float comparison allows a few units in the last place, since 0.1 and the other decimals
    // have no exact binary form.
    EXPECT_FLOAT_EQ(AppConstants::SpliteSpeed, 0.1f);
    EXPECT_FLOAT_EQ(AppConstants::MoveToStoredCardSpeed, 0.2f);
    EXPECT_FLOAT_EQ(AppConstants::ArrangeSpeed, 0.1f);
    EXPECT_FLOAT_EQ(AppConstants::ChangePositionCardInHandSpeed, 0.001f);
    EXPECT_FLOAT_EQ(AppConstants::ScaleAnimationSpeed, 0.3f);
}

// A late member is checked in each enumeration, so adding or removing one ahead of it shows: with
// Ace at 12, twelve ranks come before it, and one more would make it 13.
TEST(AppConstants, EnumerationsCountFromZeroInOrder) {
    EXPECT_EQ(static_cast<int>(AppConstants::AdsType::ADD_HEART_PANEL), 4);
    EXPECT_EQ(static_cast<int>(AppConstants::PriceType::COIN), 2);
    EXPECT_EQ(static_cast<int>(AppConstants::ConvertType::AdsToExilar), 3);
    EXPECT_EQ(static_cast<int>(AppConstants::ConvertType::HeartToExilar), 13);
    EXPECT_EQ(static_cast<int>(AppConstants::ItemsType::Reverse), 8);
    EXPECT_EQ(static_cast<int>(AppConstants::SharePrefrenses::Tip_LastIndex), 0);
    EXPECT_EQ(static_cast<int>(AppConstants::ReviewsType::ShowLater), 1);
    EXPECT_EQ(static_cast<int>(AppConstants::Cards::Rank::Ace), 12);
    EXPECT_EQ(static_cast<int>(AppConstants::Cards::Suit::Spades), 3);
}

TEST(Constant, ShareTextsLinkToTheStoreAddressOfTheShippedSettings) {
    // This reads the real settings file from its default path, so the test also fails if that file
    // is missing or its store address changes.
    const auto settings = game::GameSettings::load(game::GameSettings::defaultPath());
    // Must come before the share texts are asked for, because they take the address from
    // StoreLinks and not from an argument. The two texts below share their sentence and address
    // and differ only in the package at the end.
    game::StoreLinks::configure(settings.storeWebAddress);
    EXPECT_EQ(Constant::TextShare(),
              "ی بازی خیلی باحال پیدا کردم برو از کافه بازار دانلودش کن "
              "https://cafebazaar.ir/app/com.falvin.mossbeck");
    EXPECT_EQ(AppConstants::MyStatics::TextShare(),
              "ی بازی خیلی باحال پیدا کردم برو از کافه بازار دانلودش کن "
              "https://cafebazaar.ir/app/com.falvin.pondrel");
    // A second call replaces the address rather than adding to it. The page is the address, then
    // "/app/", then the package name.
    game::StoreLinks::configure("https://store.example");
    EXPECT_EQ(game::StoreLinks::appPage("a.b"), "https://store.example/app/a.b");
}

}  // namespace
