/*
 * Checks small device helpers against fixed cases: version texts turned into comparable numbers
 * and compared with the system and app versions, bytes written as hex and base64, the device id
 * kept in the keychain, and phone numbers turned into dialling addresses. Each test gets its own
 * TaskEnvironment, and the uuid test restarts it to check that the id survives a restart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "KMKit/KMPhoneURL.h"
#include "KMKit/NSData+KMKit.h"
#include "KMKit/UIDevice+VersionCompare.h"
#include "platform/base/AppHome.h"
#include "platform/base/Bundle.h"
#include "platform/base/Keychain.h"
#include "platform/base/Log.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class DeviceHelpersTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

TEST_F(DeviceHelpersTest, VersionNumbersWeighTheFirstThreePieces) {
    struct Case { const char* version; std::uint32_t number; };
    // Each piece weighs a hundred times the next, so 9.0.2 is 9*10000+0*100+2 = 90002. A fourth
    // piece is dropped. A piece of 100 carries into the one before, so 1.100 gives 10000+10000 =
    // 20000, the same as 2.0. A piece with no leading digit counts 0, and 7b keeps its leading 7.
    const Case cases[] = {
        {"9.0.2", 90002}, {"10.3", 100300}, {"8.1.2.5", 80102}, {"1.100", 20000}, {"2.0", 20000},
        {"7", 70000},     {"", 0},          {"7.a.3", 70003},   {"7b.1", 70100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(VersionCompare::versionNumber(c.version), c.number);
    }
}

TEST_F(DeviceHelpersTest, VersionChecksCountEqualAsAbove) {
    base::Bundle::main().systemVersion = "7.0";
    base::Bundle::main().shortVersion = "2.3.1";
    struct Case { const char* name; bool (*check)(std::string_view); const char* version; bool above; };
    // Both checks answer true when the running version equals the given one or is newer. System
    // 7.0 against 7.0.0 is equal, so true; against 7.0.1 it is older, so false.
    const Case cases[] = {
        {"system equal", VersionCompare::isAboveVersion, "7.0.0", true},
        {"system older", VersionCompare::isAboveVersion, "6.9.9", true},
        {"system newer", VersionCompare::isAboveVersion, "7.0.1", false},
        {"software equal", VersionCompare::isAboveSoftwareVersion, "2.3.1", true},
        {"software newer", VersionCompare::isAboveSoftwareVersion, "2.4", false},
        {"software older", VersionCompare::isAboveSoftwareVersion, "2.3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.check(c.version), c.above);
    }
}

TEST_F(DeviceHelpersTest, BytesBecomeHexAndBase64Text) {
    using Bytes = std::vector<unsigned char>;
    struct Case { Bytes bytes; const char* hex; const char* upperHex; const char* base64; };
    // The empty input gives empty texts. The bytes 0xFB 0xFF 0xBF 0x00 bring out the + and /
    // characters of base64 and two padding signs.
    const Case cases[] = {
        {{}, "", "", ""},
        {{0x0A, 0xFF}, "0aff", "0AFF", "Cv8="},
        {{'f'}, "66", "66", "Zg=="},
        {{'f', 'o', 'o'}, "666f6f", "666F6F", "Zm9v"},
        {{0xFB, 0xFF, 0xBF, 0x00}, "fbffbf00", "FBFFBF00", "+/+/AA=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(KMKit::toHexString(c.bytes), c.hex);
        EXPECT_EQ(KMKit::toHexString(c.bytes, "0123456789ABCDEF"), c.upperHex);
        EXPECT_EQ(KMKit::toBase64String(c.bytes), c.base64);
    }
    // An alphabet of ten characters instead of sixteen yields empty text.
    EXPECT_EQ(KMKit::toHexString({0x0A}, "0123456789"), "");
}

TEST_F(DeviceHelpersTest, TheDeviceUuidIsMadeOnceKeptInTheKeychainAndSurvivesARestart) {
    // Nothing stored and an empty stored value both make a new id that replaces the keychain
    // entry; a non-empty stored id is kept as it is.
    struct Case { const char* name; std::optional<std::string> stored; bool replaced; };
    const Case cases[] = {
        {"nothing stored", std::nullopt, true},
        {"empty value stored", std::string(), true},
        {"value stored", std::string("6F9619FF-8B86-D011-B42D-00C04FC964FF"), false},
    };
    const std::regex uuidForm("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry is cleared first, so each case starts only from what it stores itself.
        base::Keychain::remove("kmwqKeyChain");
        if (c.stored) base::Keychain::save("kmwqKeyChain", *c.stored);

        const std::string uuid = VersionCompare::deviceUuid();

        EXPECT_TRUE(std::regex_match(uuid, uuidForm)) << uuid;
        if (!c.replaced) {
            EXPECT_EQ(uuid, *c.stored);
        }
        // The answer is written back to the keychain. Repeated calls give it again, and so does a
        // call after the environment restarts.
        EXPECT_EQ(base::Keychain::load("kmwqKeyChain"), uuid);
        EXPECT_EQ(VersionCompare::deviceUuid(), uuid);
        env.restart();
        EXPECT_EQ(VersionCompare::deviceUuid(), uuid);
    }
}

TEST_F(DeviceHelpersTest, WithoutAWorkingKeychainOneIdServesTheWholeRunAndTheLogSaysSoOnce) {
    // A keychain file that cannot be read: the keychain keeps it and refuses every change.
    std::filesystem::create_directories(base::AppHome::keychainFile());
    // A directory in the keychain file's place makes every save fail, which this assertion
    // confirms before the id is asked for.
    ASSERT_FALSE(base::Keychain::save("probe", "x"));
    std::vector<std::string> lines;
    base::log::setSink([&](std::string_view line) { lines.emplace_back(line); });

    const std::string first = VersionCompare::deviceUuid();
    EXPECT_EQ(VersionCompare::deviceUuid(), first);
    EXPECT_EQ(VersionCompare::deviceUuid(), first);

    // Three calls give exactly one log line, and the id stays out of it; the id still takes the
    // uppercase uuid form.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().find(first), std::string::npos) << "the id itself is not logged";
    const std::regex uuidForm("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    EXPECT_TRUE(std::regex_match(first, uuidForm)) << first;
}

TEST_F(DeviceHelpersTest, DialledNumbersKeepDigitsPlusAndMinusOnly) {
    struct Case { const char* number; std::optional<std::string> url; };
    // Only digits, + and - are kept, in their order: (010) 6552-9988 转 3 becomes 0106552-99883,
    // and a trailing path or @host adds no digits. When no digit remains, as with +-, an empty
    // text or letters only, there is no address.
    const Case cases[] = {
        {"400-820-8820", "telprompt://400-820-8820"},
        {"+86 10 6552 9988", "telprompt://+861065529988"},
        {"(010) 6552-9988 转 3", "telprompt://0106552-99883"},
        {"4008208820/../x?y#z", "telprompt://4008208820"},
        {"4008208820@evil.example", "telprompt://4008208820"},
        {"+-", std::nullopt},
        {"", std::nullopt},
        {"客服", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(KMPhoneURL::telprompt(c.number), c.url);
        // The direct-call address keeps the same characters.
        const auto direct = KMPhoneURL::tel(c.number);
        EXPECT_EQ(direct.has_value(), c.url.has_value());
        if (direct && c.url) {
            EXPECT_EQ(*direct, "tel://" + c.url->substr(12));
        }
    }
}

}  // namespace
