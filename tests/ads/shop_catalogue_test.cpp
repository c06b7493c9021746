// The shop catalogue's reader: the shipped file reads whole, and a catalogue with any bad
// field is refused with an error naming the file and the field.
#include "game/ads/shop_catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/data_file.h"

namespace {

// The product ids the reader accepts in these tests; a pack with another id, such as coin_pack_9,
// is refused.
const std::vector<std::string> kProducts{"coin_pack_100", "coin_pack_250"};

// Builds a whole catalogue text around one pack, one video and one heart offer. The defaults for
// the last two are valid, so a case can spoil a single part and know that the error comes from
// there.
std::string catalogue(const std::string& pack, const std::string& video = R"(
    {"adsType": "ADD_COIN", "icon": "video", "caption": "shop_video_coins"})",
                      const std::string& offer = R"(
    {"coinAmount": 50, "exilirAmount": 1, "icon": "heart", "caption": "shop_hearts_1"})") {
    return R"({"packs": [)" + pack + R"(], "videos": [)" + video + R"(], "heartOffers": [)" +
           offer + R"(], "messages": {"convertSuccess": "ok_key", "convertFailure": "short_key"}})";
}

// Gives a pack everything but its amount. The caller's text is pasted in after a comma, so it must
// hold at least one complete field, such as "amount": 5, or the result is not valid JSON.
std::string pack(const std::string& fields) {
    return R"({"productId": "coin_pack_100", "icon": "coin", "caption": "shop_pack_100", )" +
           fields + "}";
}

TEST(ShopCatalogueTest, AGoodCatalogueReadsEveryFieldAndTheShippedOneReads) {
    // An amount of 1000000 is the largest accepted; the cases below show 1000001 refused.
    const auto c = game::ShopCatalogue::fromText(
        catalogue(pack(R"("amount": 1000000, "store": "GOOGLE_PLAY")")), "shop.json", kProducts);
    ASSERT_EQ(c.packs.size(), 1u);
    EXPECT_EQ(c.packs[0].productId, "coin_pack_100");
    EXPECT_EQ(c.packs[0].amount, 1000000);
    EXPECT_EQ(c.packs[0].purcheType, game::Constant::InPurcheType::GOOGLE_PLAY);
    ASSERT_EQ(c.videos.size(), 1u);
    EXPECT_EQ(c.videos[0].adsType, game::Constant::AdsType::ADD_COIN);
    ASSERT_EQ(c.heartOffers.size(), 1u);
    EXPECT_EQ(c.heartOffers[0].coinAmount, 50);
    EXPECT_EQ(c.heartOffers[0].exilirAmount, 1);
    EXPECT_EQ(c.convertSuccess.key, "ok_key");
    EXPECT_EQ(c.convertFailure.key, "short_key");

    // The source folder macro is a string literal, joined to the file name when compiled. The ids
    // listed here must cover the packs in the shipped file, so a new pack there needs its id added
    // here as well as a new count below.
    const auto shipped = game::ShopCatalogue::load(
        PONDREL_SOURCE_ASSETS "/shop.json",
        {"coin_pack_100", "coin_pack_250", "coin_pack_600", "coin_pack_1500"});
    EXPECT_EQ(shipped.packs.size(), 4u);
    EXPECT_EQ(shipped.packs[0].purcheType, game::Constant::InPurcheType::CAFE_BAZAR);
}

// A field is named by its list, its index from 0 and its key, so a bad amount in the first pack is
// reported as packs[0].amount.
TEST(ShopCatalogueTest, ACatalogueWithABadFieldIsRefusedNamingIt) {
    struct Case {
        const char* name;
        std::string text;
        const char* field;
    };
    // Valid, and needed only because the heart offer is the third argument: the video before it
    // cannot be left out.
    const std::string video = R"({"adsType": "ADD_COIN", "icon": "video", "caption": "c"})";
    // Each row breaks one thing and keeps the rest valid, so the named field can only come from
    // that fault. The row with the missing amount repeats the icon, because pack() needs some
    // field after its comma.
    const Case cases[] = {
        {"amount 0", catalogue(pack(R"("amount": 0)")), "packs[0].amount"},
        {"amount over the limit", catalogue(pack(R"("amount": 1000001)")), "packs[0].amount"},
        {"amount not whole", catalogue(pack(R"("amount": 2.5)")), "packs[0].amount"},
        {"amount missing", catalogue(pack(R"("icon": "coin")")), "packs[0].amount"},
        {"unknown product id",
         catalogue(R"({"productId": "coin_pack_9", "amount": 9, "icon": "coin", "caption": "c"})"),
         "packs[0].productId"},
        {"bad store", catalogue(pack(R"("amount": 5, "store": "APP_STORE")")), "packs[0].store"},
        {"store not text", catalogue(pack(R"("amount": 5, "store": 1)")), "packs[0].store"},
        {"unknown ads type",
         catalogue(pack(R"("amount": 5)"),
                   R"({"adsType": "ADD_GOLD", "icon": "video", "caption": "c"})"),
         "videos[0].adsType"},
        {"heart offer of no coins",
         catalogue(pack(R"("amount": 5)"), video,
                   R"({"coinAmount": 0, "exilirAmount": 1, "icon": "heart", "caption": "c"})"),
         "heartOffers[0].coinAmount"},
        {"heart offer of no hearts",
         catalogue(pack(R"("amount": 5)"), video,
                   R"({"coinAmount": 5, "exilirAmount": -1, "icon": "heart", "caption": "c"})"),
         "heartOffers[0].exilirAmount"},
        {"empty caption",
         catalogue(pack(R"("amount": 5)"), video,
                   R"({"coinAmount": 5, "exilirAmount": 1, "icon": "heart", "caption": ""})"),
         "heartOffers[0].caption"},
        {"packs not a list", R"({"packs": {}, "videos": [], "heartOffers": [], "messages": {}})",
         "packs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Returning at all is the failure. An exception of another type is not caught here and
            // fails the test as well.
            game::ShopCatalogue::fromText(c.text, "shop.json", kProducts);
            ADD_FAILURE() << "accepted";
        } catch (const engine::DataFileError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("shop.json"));
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.field));
        }
    }
}

}  // namespace
