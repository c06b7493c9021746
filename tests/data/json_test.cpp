/*
 * Checks the JSON parser and writer, and the DataFile layer that reads named fields on top of
 * them. Text goes through Json::parse into a value that keeps key order and number kind, and dump
 * writes it back. Parser failures are JsonError; DataFile reports its own as DataFileError, with
 * the file's name in front. Exact messages are compared in places, so rewording an error breaks
 * these tests.
 */
#include <gtest/gtest.h>

#include "engine/data/data_file.h"
#include "engine/data/json.h"

using engine::DataFile;
using engine::DataFileError;
using engine::Json;

namespace {

TEST(JsonTest, RoundTripKeepsKeyOrderAndTypes) {
    // Written without spaces and with keys out of alphabetical order, because dump must reproduce
    // it character for character.
    std::string text = R"({"id":3,"cmd":"step","frames":2,"x":1.5,"ok":true,"n":null,"a":[1,"b"]})";
    Json j = Json::parse(text);
    EXPECT_EQ(j.dump(), text);
    EXPECT_TRUE(j.at("id").isInteger());
    EXPECT_EQ(j.at("cmd").asString(), "step");
    EXPECT_DOUBLE_EQ(j.at("x").asDouble(), 1.5);
    EXPECT_FALSE(j.at("x").isInteger());
    // Asking for the wrong type throws; a string is not converted to a number.
    EXPECT_THROW(j.at("cmd").asInt(), engine::JsonError);
    EXPECT_THROW(j.at("missing"), engine::JsonError);
}

TEST(JsonTest, MalformedTextIsAnError) {
    for (const char* bad :
         {"", "{", "{\"a\":}", "[1,]", "nul", "{\"a\":1} x", "{\"n\":1e400}", "\"\\ud800\""}) {
        EXPECT_THROW(Json::parse(bad), engine::JsonError) << bad;
    }
}

TEST(JsonTest, NestingIsLimitedAndTheErrorNamesTheDepth) {
    // Builds matching brackets around nothing: depth 3 gives "[[[]]]".
    const auto nested = [](int depth, char open, char close) {
        return std::string(static_cast<std::size_t>(depth), open) +
               std::string(static_cast<std::size_t>(depth), close);
    };
    // The limit itself is still accepted. The size is 1 because the outermost array holds just the
    // next one.
    EXPECT_EQ(Json::parse(nested(Json::kMaxDepth, '[', ']')).size(), 1u);
    // Deep enough to overflow the stack without the limit, under the sanitizers too.
    for (const std::string& deep :
         {nested(Json::kMaxDepth + 1, '[', ']'), nested(30000, '[', ']'),
          "{\"cmd\":" + nested(30000, '[', ']') + "}", std::string(100000, '[')}) {
        // The last text never closes its brackets. It must still fail on depth, which shows that
        // the limit acts on the way down and before the missing ends are noticed.
        try {
            Json::parse(deep);
            ADD_FAILURE() << "accepted nesting of " << deep.size() << " bytes";
        } catch (const engine::JsonError& e) {
            EXPECT_NE(std::string(e.what()).find("deeper than 64 levels"), std::string::npos)
                << e.what();
        }
    }
    // Brackets inside strings are text, not nesting.
    const std::string quoted = "[\"" + nested(100, '[', ']') + "\\\"[\"]";
    // The text also holds an escaped quote followed by a bracket. A scan that took that quote as
    // the string's end would count the bracket as nesting.
    EXPECT_EQ(Json::parse(quoted)[0].asString(), nested(100, '[', ']') + "\"[");
}

TEST(JsonTest, PersianTextSurvives) {
    Json j = Json::object();
    j.set("text", "امتیاز");
    EXPECT_EQ(Json::parse(j.dump()).at("text").asString(), "امتیاز");
}

TEST(DataFileTest, ErrorsNameTheFileAndTheField) {
    auto f = DataFile::fromText(R"({"cipherSalt":12,"ads":{"appId":"x"}})", "settings.json");
    // A dot in the path steps into a nested object: "ads.appId" is the field "appId" inside "ads".
    EXPECT_EQ(f.requireString("ads.appId"), "x");
    try {
        f.requireString("cipherSalt");
        FAIL();
    } catch (const DataFileError& e) {
        // A field of the wrong type and an absent one get different messages, and both give the
        // full dotted path.
        EXPECT_STREQ(e.what(), "settings.json: field 'cipherSalt' must be a string");
    }
    try {
        f.requireString("ads.bannerId");
        FAIL();
    } catch (const DataFileError& e) {
        EXPECT_STREQ(e.what(), "settings.json: field 'ads.bannerId' is missing");
    }
    EXPECT_THROW(DataFile::fromText("{", "s.json"), DataFileError);
    EXPECT_THROW(DataFile::load("/nonexistent/settings.json"), DataFileError);
    try {
        DataFile::fromText("{\"ads\":" + std::string(5000, '[') + std::string(5000, ']') + "}",
                           "settings.json");
        FAIL();
    } catch (const DataFileError& e) {
        // The outer object is level 1 and its opening text `{"ads":` takes 7 bytes. Brackets 8 to
        // 70 fill levels 2 to 64, so byte 71 opens level 65.
        EXPECT_STREQ(e.what(),
                     "settings.json: malformed JSON: nesting deeper than 64 levels at byte 71");
    }
}

}  // namespace
