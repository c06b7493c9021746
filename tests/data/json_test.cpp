/*
 * Checks the parsing and writing of JSON, and the field access for data files built on it. Many
 * tests parse a text and compare the values read or the text dumped again, so key order and number
 * form count as much as the values. Failures are checked by exception type, and by message where
 * it has to say what went wrong: JsonError comes from Json, while DataFile reports even malformed
 * JSON as a DataFileError that starts with the file's name.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "engine/data/data_file.h"
#include "engine/data/json.h"

using engine::DataFile;
using engine::DataFileError;
using engine::Json;

namespace {

TEST(JsonTest, RoundTripKeepsKeyOrderAndTypes) {
    // The text has no spaces and keys out of alphabetical order, so comparing it with the dump
    // also catches sorting or added whitespace.
    std::string text = R"({"id":3,"cmd":"step","frames":2,"x":1.5,"ok":true,"n":null,"a":[1,"b"]})";
    Json j = Json::parse(text);
    EXPECT_EQ(j.dump(), text);
    EXPECT_TRUE(j.at("id").isInteger());
    EXPECT_EQ(j.at("cmd").asString(), "step");
    EXPECT_DOUBLE_EQ(j.at("x").asDouble(), 1.5);
    EXPECT_FALSE(j.at("x").isInteger());
    EXPECT_THROW(j.at("cmd").asInt(), engine::JsonError);
    EXPECT_THROW(j.at("missing"), engine::JsonError);
}

TEST(JsonTest, MalformedTextIsAnError) {
    // Besides broken syntax, the list has text after a complete value, a number too large for a
    // double (1e400) and a high surrogate without its partner.
    for (const char* bad :
         {"", "{", "{\"a\":}", "[1,]", "nul", "{\"a\":1} x", "{\"n\":1e400}", "\"\\ud800\""}) {
        EXPECT_THROW(Json::parse(bad), engine::JsonError) << bad;
    }
}

TEST(JsonTest, NestingIsLimitedAndTheErrorNamesTheDepth) {
    const auto nested = [](int depth, char open, char close) {
        return std::string(static_cast<std::size_t>(depth), open) +
               std::string(static_cast<std::size_t>(depth), close);
    };
    // Exactly at the limit is still accepted; the size is 1 because the outermost array holds just
    // the next one.
    EXPECT_EQ(Json::parse(nested(Json::kMaxDepth, '[', ']')).size(), 1u);
    // Deep enough to overflow the stack without the limit, under the sanitizers too.
    for (const std::string& deep :
         {nested(Json::kMaxDepth + 1, '[', ']'), nested(30000, '[', ']'),
          "{\"cmd\":" + nested(30000, '[', ']') + "}", std::string(100000, '[')}) {
        // The message is checked as well as the type, because the last text never closes its
        // brackets: it must fail for its depth, not for ending early.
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
    EXPECT_EQ(Json::parse(quoted)[0].asString(), nested(100, '[', ']') + "\"[");
}

TEST(JsonTest, AnEscapedQuoteDoesNotEndAStringForTheDepthLimit) {
    // The enclosing array is a level of its own, so kMaxDepth inner arrays reach one past the
    // limit. A depth count that took the escaped quote for the end of the string would read the
    // real closing quote as opening a new one, and miss the brackets after it.
    const auto deep = [](int n) {
        return std::string(static_cast<std::size_t>(n), '[') +
               std::string(static_cast<std::size_t>(n), ']');
    };
    // A string holding an escaped quote, then real nesting past the limit: refused.
    EXPECT_THROW(Json::parse("[\"\\\"\", " + deep(Json::kMaxDepth) + "]"), engine::JsonError);
    // An escaped quote followed by brackets that are still inside the string: accepted.
    const std::string text = "[\"\\\"" + std::string(100, '[') + "\"]";
    EXPECT_EQ(Json::parse(text)[0].asString(), "\"" + std::string(100, '['));
    // An escaped backslash right before the closing quote does end the string.
    EXPECT_THROW(Json::parse("[\"\\\\\", " + deep(Json::kMaxDepth) + "]"), engine::JsonError);
}

TEST(JsonTest, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
    const Json j = Json::parse(R"({"a":1,"b":2,"a":3})");
    // The second "a" replaces the value 1 with 3 but stays ahead of "b".
    EXPECT_EQ(j.dump(), R"({"a":3,"b":2})");
}

TEST(JsonTest, LargeObjectsAndArraysRoundTripWholeAndInOrder) {
    std::string text = "{";
    // Only the first member goes without a leading comma, giving {"k0":0,"k1":1 and so on in the
    // compact form that dump() must reproduce.
    for (int i = 0; i < 20000; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";
    const Json j = Json::parse(text);
    ASSERT_EQ(j.size(), 20000u);
    EXPECT_EQ(j.asObject()[12345].first, "k12345");
    EXPECT_EQ(j.at("k19999").asInt(), 19999);
    EXPECT_EQ(j.dump(), text);
    std::string array = "[";
    for (int i = 0; i < 20000; ++i) array += (i ? "," : "") + std::to_string(i);
    array += "]";
    const Json list = Json::parse(array);
    ASSERT_EQ(list.size(), 20000u);
    EXPECT_EQ(list[19999].asInt(), 19999);
    EXPECT_EQ(list.dump(), array);
}

TEST(JsonTest, AMembersTextIsGivenAsWritten) {
    struct Case {
        std::string text;
        std::optional<std::string_view> id;  ///< expected; empty: no member "id"
    };
    // The expected text is the raw slice without the whitespace around it: -0.50e+1 is not
    // rewritten as a number, and 18446744073709551616, which is 2^64, keeps its digits though it
    // fits no 64-bit integer. Only a member of the outermost object counts, not an "id" nested
    // deeper or inside an array.
    const Case cases[] = {
        {R"({"id":7,"cmd":"x"})", "7"},
        {R"({ "cmd" : "x" , "id" :  -0.50e+1  })", "-0.50e+1"},
        {R"({"id":18446744073709551616})", "18446744073709551616"},
        {R"({"id":"a,b}\"c\u00e9","n":1})", R"("a,b}\"c\u00e9")"},
        {"{\"id\":\t{ \"a\" : [1, {\"id\":2}] }\r\n,\"n\":{}}", R"({ "a" : [1, {"id":2}] })"},
        {R"({"id":[],"x":{"id":1}})", "[]"},
        // The last of a repeated key, also when the key is written with an escape.
        {R"({"id":1,"cmd":"x","\u0069d":null})", "null"},
        {R"({"x":{"id":1},"y":[{"id":2}]})", std::nullopt},
        {R"({"idx":1,"":2})", std::nullopt},
        {R"([{"id":1}])", std::nullopt},
        {R"("id")", std::nullopt},
        {"{}", std::nullopt},
    };
    for (const Case& c : cases) {
        // Starts with a value so that the cases without the member prove that parsing clears it.
        std::optional<std::string_view> id = "stale";
        const Json j = Json::parse(c.text, "id", id);
        EXPECT_EQ(id, c.id) << c.text;
        EXPECT_EQ(j, Json::parse(c.text)) << c.text;
        // The text read alone is the value the object keeps.
        if (id) {
            EXPECT_EQ(Json::parse(*id), j.at("id")) << c.text;
        }
    }
    // A text that does not parse gives no member.
    std::optional<std::string_view> id;
    // The member "id" is complete before the text breaks off, so it must not be handed out ahead
    // of the failure.
    EXPECT_THROW(Json::parse(R"({"id":1,)", "id", id), engine::JsonError);
    EXPECT_FALSE(id);
}

TEST(JsonTest, PersianTextSurvives) {
    Json j = Json::object();
    j.set("text", "امتیاز");
    EXPECT_EQ(Json::parse(j.dump()).at("text").asString(), "امتیاز");
}

TEST(DataFileTest, ErrorsNameTheFileAndTheField) {
    auto f = DataFile::fromText(R"({"cipherSalt":12,"ads":{"appId":"x"}})", "settings.json");
    EXPECT_EQ(f.requireString("ads.appId"), "x");
    try {
        // The field exists but holds the number 12, which gets a different message from a missing
        // one.
        f.requireString("cipherSalt");
        FAIL();
    } catch (const DataFileError& e) {
        EXPECT_STREQ(e.what(), "settings.json: field 'cipherSalt' must be a string");
    }
    try {
        // "ads" is present and only its inner field is absent; the message still gives the whole
        // dotted path.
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
        // The position follows from the limit: {"ads": takes 7 bytes and its object is level 1, so
        // 63 brackets reach level 64 and the 64th, at byte 7 + 64 = 71 counted from 1, is the
        // first one too deep.
        EXPECT_STREQ(e.what(),
                     "settings.json: malformed JSON: nesting deeper than 64 levels at byte 71");
    }
}

}  // namespace
