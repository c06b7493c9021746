// The kept replays of the last games: named by their start, newest first, at most five.

#include "kept_replays.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_folder.h"

namespace {

TEST(KeptReplaysTest, KeepsTheNewestFiveAndListsThemNewestFirst) {
    auto data = pondrel_test::makeTempFolder("pondrel-kept-replays");
    EXPECT_TRUE(pondrel::listKeptReplays(data).empty());  // no folder yet
    std::vector<std::filesystem::path> made;
    for (int i = 0; i < 7; ++i) {
        auto file = pondrel::nextKeptReplay(data, "20260101-00000" + std::to_string(i), 40 + i);
        std::ofstream(file) << std::string(static_cast<std::size_t>(10 + i), 'x');
        made.push_back(file);
    }
    // Something else in the folder is neither listed nor removed.
    std::ofstream(pondrel::keptReplaysFolder(data) / "notes.txt") << "mine";
    auto kept = pondrel::listKeptReplays(data);
    ASSERT_EQ(kept.size(), pondrel::kKeptReplays);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].file, made[made.size() - 1 - i]);
        EXPECT_EQ(kept[i].bytes, 16u - i);
    }
    EXPECT_EQ(made.back().filename(), "game-20260101-000006-46.replay");
    EXPECT_FALSE(std::filesystem::exists(made[0]));
    EXPECT_FALSE(std::filesystem::exists(made[1]));
    EXPECT_TRUE(std::filesystem::exists(pondrel::keptReplaysFolder(data) / "notes.txt"));
    std::filesystem::remove_all(data);
}

}  // namespace
