// A first launch from an empty data folder to a bought coin pack and a coin-to-heart
// conversion, driven through the automation driver of the real binary, the balances read back
// with --prefs-dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/json.h"
#include "run_process.h"

using testing_support::runProcess;

namespace {

// Splits the driver's output at newlines and parses each piece as one JSON answer, keeping their
// order. The text must end in a newline, because the search resumes one character past the newline
// it found. Empty output gives an empty vector.
std::vector<engine::Json> answersOf(const std::string& out) {
    std::vector<engine::Json> answers;
    std::size_t start = 0;
    while (start < out.size()) {
        auto end = out.find('\n', start);
        answers.push_back(engine::Json::parse(out.substr(start, end - start)));
        start = end + 1;
    }
    return answers;
}

// One process plays the walk and a second one dumps the preferences from the same folder, so the
// balances are checked both as shown and as stored.
TEST(ShopWalkTest, FirstLaunchToABoughtPackAndAConversion) {
    auto dir = std::filesystem::temp_directory_path() / "pondrel-process-shop-walk";
    // A failed assertion leaves the test before the clean-up at its end, so a folder from such a
    // run may still be here, and the launch would then not be a first one.
    std::filesystem::remove_all(dir);
    // The checks below pick answers by position, so a request added or removed here shifts the
    // later indexes. The ids only label the requests for a reader; no check looks at them.
    const std::vector<std::string> requests = {
        R"({"id":"splash","cmd":"advance","seconds":3})",
        R"({"id":"accept","cmd":"click","name":"PrivacyAcceptButton"})",
        R"({"id":"wait","cmd":"advance","seconds":1})",
        R"({"id":"shop","cmd":"click","name":"ShopButton"})",
        R"({"cmd":"advance","seconds":0.6})",
        R"({"id":"pack","cmd":"click","name":"BuyCoinItem0"})",
        R"({"cmd":"step","frames":2})",
        R"({"id":"sheet","cmd":"billing"})",
        R"({"id":"pay","cmd":"billing","approve":true})",
        R"({"cmd":"step","frames":2})",
        R"({"id":"after","cmd":"billing"})",
        R"({"id":"label","cmd":"objects","name":"BuyCoinText"})",
        R"({"id":"tab","cmd":"click","name":"ShopTabHearts"})",
        R"({"cmd":"advance","seconds":0.6})",
        R"({"id":"convert","cmd":"click","name":"HeartOfferItem0"})",
        R"({"cmd":"advance","seconds":0.6})",
        R"({"id":"result","cmd":"objects","name":"txtResult"})",
        R"({"id":"coins","cmd":"objects","name":"BuyCoinText"})",
        R"({"id":"hearts","cmd":"objects","name":"txtHeart"})",
    };
    std::string input;
    for (const auto& r : requests) input += r + "\n";
    auto run = runProcess(
        {PONDREL_BINARY, "--headless", "--automation", "--seed", "4", "--data-dir", dir.string()},
        input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto a = answersOf(run.out);
    // One answer for each request is what makes the fixed indexes below valid, so a mismatch ends
    // the test here.
    ASSERT_EQ(a.size(), requests.size()) << run.out;
    for (const auto& answer : a) EXPECT_TRUE(answer.at("ok").asBool()) << answer.dump();
    EXPECT_EQ(a[0].at("scene").asString(), "Home");
    EXPECT_TRUE(a[1].at("clicked").asBool());
    // Answer 7 is taken after the buy click and before the approval, so the pack is still pending;
    // answer 10 comes two frames after the approval, when it has been consumed.
    EXPECT_EQ(a[7].at("pending").asString(), "coin_pack_100");
    EXPECT_EQ(a[10].at("consumed")[0].asString(), "coin_pack_100");
    EXPECT_EQ(a[10].at("owned").size(), 0u);
    // The 10 coins of a new game plus the 100 of the pack.
    EXPECT_EQ(a[11].at("objects")[0].at("text").asString(), "110");
    EXPECT_EQ(a[16].at("objects")[0].at("textKey").asString(), "shop_convert_success");
    EXPECT_EQ(a[17].at("objects")[0].at("text").asString(), "60") << "110 less the 50 of the offer";
    EXPECT_EQ(a[18].at("objects")[0].at("text").asString(), "8") << "7 granted and 1 bought";

    auto dump = runProcess({PONDREL_BINARY, "--prefs-dump", "--data-dir", dir.string()}, "");
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    auto prefs = engine::Json::parse(dump.out);
    EXPECT_EQ(prefs.at("Coin").at("decrypted").asString(), "60");
    EXPECT_EQ(prefs.at("Exilar").at("decrypted").asString(), "8");
    EXPECT_EQ(prefs.at("isFirst").at("value").asInt(), 0);
    EXPECT_EQ(prefs.at("Accept_Private_Policy").at("value").asInt(), 1);
    // The ledger is a JSON array stored as a string, so it needs a second parse. It holds one
    // order, the pack's: the heart conversion adds none.
    const auto orders = engine::Json::parse(prefs.at("CreditedOrders").at("value").asString());
    ASSERT_EQ(orders.size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(orders[0].asString().rfind("SIM.", 0), 0u) << orders.dump();
    std::filesystem::remove_all(dir);
}

// The game ends between the store's approval and the delivery of its success event: the
// next launch credits the purchase, which the store account kept.
TEST(ShopWalkTest, APurchasePaidJustBeforeTheGameEndsIsCreditedAtTheNextLaunch) {
    auto dir = std::filesystem::temp_directory_path() / "pondrel-process-shop-killed";
    std::filesystem::remove_all(dir);
    // Approval and quit follow each other with no step or advance between them, since a frame run
    // there could deliver the success event and the case would be lost.
    const std::vector<std::string> first = {
        R"({"cmd":"advance","seconds":3})",
        R"({"cmd":"click","name":"PrivacyAcceptButton"})",
        R"({"cmd":"advance","seconds":0.6})",
        R"({"cmd":"click","name":"ShopButton"})",
        R"({"cmd":"advance","seconds":0.6})",
        R"({"cmd":"click","name":"BuyCoinItem2"})",
        R"({"cmd":"step","frames":2})",
        R"({"cmd":"billing","approve":true})",
        R"({"cmd":"quit"})",
    };
    std::string input;
    for (const auto& r : first) input += r + "\n";
    // Both launches use these arguments: the shared data folder is what carries the paid order to
    // the second.
    const std::vector<std::string> args = {
        PONDREL_BINARY, "--headless", "--automation", "--seed", "4", "--data-dir", dir.string()};
    auto run = runProcess(args, input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto a = answersOf(run.out);
    ASSERT_EQ(a.size(), first.size()) << run.out;
    EXPECT_EQ(a[7].at("owned")[0].asString(), "coin_pack_600");

    auto dump = runProcess({PONDREL_BINARY, "--prefs-dump", "--data-dir", dir.string()}, "");
    EXPECT_EQ(engine::Json::parse(dump.out).at("Coin").at("decrypted").asString(), "10")
        << "not credited before the game ended";

    // The folder is not cleared before this launch, and no purchase is made in it, so a higher
    // balance can come only from the order left over.
    run = runProcess(args, R"({"cmd":"advance","seconds":3})"
                           "\n"
                           R"({"cmd":"objects","name":"BuyCoinText"})"
                           "\n"
                           R"({"cmd":"billing"})"
                           "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    a = answersOf(run.out);
    ASSERT_EQ(a.size(), 3u) << run.out;
    // The 10 coins still stored after the first run plus the 600 of the pack.
    EXPECT_EQ(a[1].at("objects")[0].at("text").asString(), "610");
    EXPECT_EQ(a[2].at("owned").size(), 0u);
    EXPECT_EQ(a[2].at("consumed")[0].asString(), "coin_pack_600");
    dump = runProcess({PONDREL_BINARY, "--prefs-dump", "--data-dir", dir.string()}, "");
    EXPECT_EQ(engine::Json::parse(dump.out).at("Coin").at("decrypted").asString(), "610");
    std::filesystem::remove_all(dir);
}

}  // namespace
