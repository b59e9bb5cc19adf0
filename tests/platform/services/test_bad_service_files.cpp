/*
 * Feeds oversized or deeply nested JSON to the two readers of service files and compares the whole
 * error message with the expected one. Each row carries its reader, wrapped to take only the text,
 * so one loop serves both. The longest inputs are built in code, and the messages for them show
 * that a long key or value is cut short before it is quoted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "services/remote_server.h"
#include "services/services_config.h"
#include "services/services_config_error.h"

namespace {

using namespace engine::services;

// Puts the given number of bracket pairs around the innermost text: nested(2, "1") gives [[1]],
// and an empty innermost leaves the deepest array empty.
std::string nested(std::size_t levels, const std::string& innermost) {
    return std::string(levels, '[') + innermost + std::string(levels, ']');
}

// The two files of the services read from outside: the control file and the
// remote server file. Each refusal names the file, and nothing of the value.
struct BadFile {
    const char* what;
    std::function<void(const std::string&)> read;
    std::string text;
    std::string message;
};

// The second argument is the name each message must begin with. The parsed result is dropped,
// since only the refusal counts.
const auto readControls = [](const std::string& text) { ServicesConfig::fromJson(text, "bad.json"); };
const auto readServer = [](const std::string& text) { RemoteServer::fromJson(text, "bad.json"); };

TEST(BadServiceFiles, NumbersTooLargeDeepNestingAndLongValuesAreRefusedNamingTheFile) {
    const std::string longText(20000, 'k');
    std::string manyOnes = "1";
    // Starts at 1 because the text already holds one item; the list then has exactly 2000, the
    // count quoted in its message.
    for (int i = 1; i < 2000; ++i) manyOnes += ",1";
    // The row with 200 levels stays under the limit of 256, so it gets past the depth check and is
    // refused for its type instead. The 4000 digits are a well-formed number, but a double ends
    // near 1.8e308, which has 309 digits.
    const BadFile cases[] = {
        {"controls: a number too large for a double", readControls, R"({"mediation": {"start": {"delaySeconds": 1e400}}})",
         "bad.json: not valid JSON (a number is too large for a double)"},
        {"server: a number too large for a double", readServer, R"({"GamePlayAdTime": 1e400})",
         "bad.json: not valid JSON (a number is too large for a double)"},
        {"controls: deep nesting", readControls, R"({"mediation": )" + nested(100000, "") + "}",
         "bad.json: nests deeper than 256 levels of arrays and objects"},
        {"server: deep nesting", readServer, R"({"IsTestAds": )" + nested(100000, "") + "}",
         "bad.json: nests deeper than 256 levels of arrays and objects"},
        {"server: nesting within the limit", readServer, R"({"IsTestAds": )" + nested(200, "1") + "}",
         "bad.json: field \"IsTestAds\": expected true, false, a number or a text, got an array of 1 items"},
        {"server: a number of 4000 digits", readServer, R"({"IsTestAds": )" + std::string(4000, '1') + "}",
         "bad.json: not valid JSON (a number is too large for a double)"},
        {"server: a long list", readServer, R"({"IsTestAds": [)" + manyOnes + "]}",
         "bad.json: field \"IsTestAds\": expected true, false, a number or a text, got an array of 2000 items"},
        {"server: a long text in a list", readServer, R"({"IsTestAds": [")" + longText + R"("]})",
         "bad.json: field \"IsTestAds\": expected true, false, a number or a text, got [\"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk..."},
        {"server: a long key", readServer, "{\"" + longText + "\": {}}",
         "bad.json: field \"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...\": expected true, false, a number or a text, got {}"},
        {"controls: a long unknown key", readControls, "{\"" + longText + "\": {}}",
         "bad.json: field \"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...\": unknown field (known: account, mediation, direct, "
         "analytics, attribution, remoteConfig, android)"},
    };
    for (const BadFile& c : cases) {
        try {
            c.read(c.text);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ServicesConfigError& error) {
            // Only this error type is caught. Another exception would end the test and leave the
            // remaining rows unread.
            const std::string message = error.what();
            EXPECT_EQ(message, c.message) << c.what;
        }
    }
}

}  // namespace
