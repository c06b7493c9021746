// Compressed line files: what is written reads back line for line, a plain file reads the
// same, and a file cut short reads up to the cut, marked incomplete.

#include "engine/data/line_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_folder.h"

namespace {

class LineFileTest : public testing::Test {
  protected:
    void SetUp() override { dir_ = pondrel_test::makeTempFolder("pondrel-line-file"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(LineFileTest, WrittenLinesReadBackCompressedAndPlain) {
    const std::vector<std::string> lines = {"{\"a\":1}", "", std::string(5000, 'x'), "last"};
    auto packed = dir_ / "packed.gz";
    {
        engine::CompressedLineWriter out(packed);
        for (const auto& l : lines) out.writeLine(l);
        out.close();
        EXPECT_THROW(out.writeLine("after"), engine::LineFileError);
    }
    auto read = engine::readLineFile(packed);
    EXPECT_EQ(read.lines, lines);
    EXPECT_TRUE(read.complete);
    EXPECT_LT(std::filesystem::file_size(packed), 200u);  // compressed

    auto plain = dir_ / "plain.txt";
    std::ofstream(plain) << "one\ntwo\n";
    read = engine::readLineFile(plain);
    EXPECT_EQ(read.lines, (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(read.complete);
    std::ofstream(plain) << "one\ntw";
    read = engine::readLineFile(plain);
    EXPECT_EQ(read.lines, (std::vector<std::string>{"one", "tw"}));
    EXPECT_FALSE(read.complete);
}

TEST_F(LineFileTest, AFlushedStreamCutShortReadsUpToTheFlushAsIncomplete) {
    auto file = dir_ / "cut.gz";
    engine::CompressedLineWriter out(file);
    out.writeLine("first");
    out.writeLine("second");
    out.flush();
    // A killed game: the stream has no end. What was flushed reads back.
    auto read = engine::readLineFile(file);
    EXPECT_EQ(read.lines, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(read.complete);
    out.close();
    EXPECT_TRUE(engine::readLineFile(file).complete);
}

TEST_F(LineFileTest, MissingFileAndUnwritableFolderAreNamed) {
    try {
        engine::readLineFile(dir_ / "none.gz");
        ADD_FAILURE();
    } catch (const engine::LineFileError& e) {
        EXPECT_NE(std::string(e.what()).find("none.gz"), std::string::npos) << e.what();
    }
    EXPECT_THROW(engine::CompressedLineWriter(dir_ / "no" / "such" / "f.gz"),
                 engine::LineFileError);
}

}  // namespace
