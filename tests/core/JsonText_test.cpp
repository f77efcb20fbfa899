/*
 * Feeds well-formed, damaged and too deeply nested texts to parseJsonText and checks the verdict,
 * the reason and the document passed in. The last test does the same with a reply stored as a
 * file.
 */
#include "core/JsonText.h"

#include <gtest/gtest.h>

#include <string>

#include "korrin2d/files/FileUtils.h"

TEST(JsonText, RefusesWhatCannotBeReadSafelyAndReadsTheRest) {
    struct Case {
        std::string text;
        bool ok;
        const char* reason;
    };
    // The explicit length 8 keeps the NUL after the seven characters of the object. Twenty open
    // brackets exceed the depth limit of 16 passed below.
    const Case cases[] = {
        {R"({"a":[1,2,{"b":"c"}]})", true, ""},
        {"{\"a\":\"\xe3\x81\x82\"}", true, ""},
        {std::string("{\"a\":1}\0", 8), false, "NUL byte in the text"},
        {"{\"a\":\"\xf2", false, "the text is not UTF-8"},  // a sequence cut short by the end
        {"{\"a\":\"\xe3\x81", false, "the text is not UTF-8"},
        {std::string(20, '[') + std::string(20, ']'), false, "nested too deeply"},
        {"{", false, nullptr},
    };
    for (const Case& c : cases) {
        rapidjson::Document doc;
        // An empty object is a known starting state, so a refused text that had altered the
        // document would show.
        doc.SetObject();
        const JsonTextResult result = parseJsonText(c.text, 16, doc);
        EXPECT_EQ(result.ok, c.ok) << testing::PrintToString(c.text);
        // A null reason leaves the wording unchecked; only the refusal counts there.
        if (c.reason) {
            EXPECT_EQ(result.reason, c.reason) << testing::PrintToString(c.text);
        }
        if (!c.ok) {
            EXPECT_TRUE(doc.IsObject() && doc.MemberCount() == 0)
                << "a refused text leaves the document as it was";
        }
    }
}

// A fuzzed transfer-server reply that made the JSON library read past the end of its text.
TEST(JsonText, AFuzzedReplyCutInsideAUtf8SequenceIsRefused) {
    const std::string body = korrin2d::FileUtils::getInstance()->getStringFromFile(
        std::string(SORELUNE_SOURCE_DIR) + "/tests/core/data/transfer_reply_cut_utf8.bin");
    ASSERT_FALSE(body.empty());
    rapidjson::Document doc;
    EXPECT_FALSE(parseJsonText(body, 32, doc).ok);
}
