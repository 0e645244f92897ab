// The publishing run's pure parts: the address the user types, the plan of
// what goes up in which order and what goes away, the manifest, the hash.
#include <gtest/gtest.h>

#include "publish/plan.h"
#include "publish/publish.h"
#include "publish/sha256.h"

namespace sb::publish {
namespace {

TEST(PublishAddress, ReadsWhatTheUserTypes) {
    using S = Address::Scheme;
    const std::pair<const char*, std::optional<Address>> cases[] = {
        {"sftp://example.org/www/", Address{S::Sftp, "example.org", 22, "/www/", ""}},
        {" SFTP://anna@Example.org:2222/www/site ", Address{S::Sftp, "example.org", 2222, "/www/site/", "anna"}},
        {"ftps://host", Address{S::Ftps, "host", 21, "/", ""}},
        {"ftp://host:2121//a//b%20c/", Address{S::Ftp, "host", 2121, "/a/b c/", ""}},
        {"sftp://[::1]:22/~/web/", Address{S::Sftp, "[::1]", 22, "/~/web/", ""}},
        {"http://host/", std::nullopt}, {"sftp://", std::nullopt}, {"sftp://host:0/", std::nullopt}, {"sftp://host:99999/", std::nullopt},
        {"sftp://host:/", std::nullopt}, {"sftp://host/a/../b/", std::nullopt}, {"sftp://host/a%2/", std::nullopt},
        {"sftp://host/a?b", std::nullopt}, {"example.org/www/", std::nullopt},
        {"sftp://anna:secret@host/", std::nullopt},  // a password never sits in an address
    };
    for (const auto& [typed, expected] : cases) EXPECT_EQ(parseAddress(typed), expected) << typed;
}

TEST(PublishPlan, SendsWhatChangedPicturesFirstAndRemovesOnlyWhatItSent) {
    const FileState a{1, std::string(64, 'a')}, b{1, std::string(64, 'b')}, longer{2, std::string(64, 'a')};
    const Manifest previous = {
        {"index.htm", a}, {"Mare/Faro.jpg", a}, {"Mare/Old.jpg", a}, {"old.htm", a}, {"Immagini_by_Velmora.js", a},
        {"Monti/Lago.JPG", a},
    };
    const Manifest site = {
        {"index.htm", b},                  // changed
        {"Mare/Faro.jpg", longer},         // same hash, other size
        {"Immagini_by_Velmora.js", a},     // unchanged
        {"Monti/index.htm", a},            // a page, not the home page
        {"Monti/Lago.JPG", b}, {"style.CSS", a}, {"notes.txt", a}, {"Parametri_by_Velmora.js", a},
    };
    const Plan plan = makePlan(site, previous);
    EXPECT_EQ(plan.phases, (std::vector<std::vector<std::string>>{
                               {"Mare/Faro.jpg", "Monti/Lago.JPG", "notes.txt"},
                               {"Parametri_by_Velmora.js", "style.CSS"}, {"Monti/index.htm"}, {"index.htm"}}));
    EXPECT_EQ(plan.removals, (std::vector<std::string>{"old.htm", "Mare/Old.jpg"}));
    EXPECT_EQ(makePlan(site, site).uploads() + makePlan(site, site).removals.size(), 0u);
}

TEST(PublishManifest, ReadsBackWhatItWroteAndSkipsWhatItCannotRead) {
    const Manifest manifest = {
        {"a b/è #1 100%25 & c.jpg", {12345678901, std::string(64, 'f')}},
        {"line\nbreak\r.htm", {0, sha256Hex("")}}, {"index.htm", {7, std::string(64, '0')}},
    };
    EXPECT_EQ(parseManifest(composeManifest(manifest)), manifest);
    const std::string good = std::string(64, 'a') + " 5 kept.jpg\n";
    EXPECT_EQ(parseManifest("sitebuilder-manifest 1\n" + good + std::string(64, 'A') + " 5 upper.jpg\n" +
                            std::string(63, 'a') + " 5 short.jpg\n" + std::string(64, 'a') + " -5 negative.jpg\n" +
                            std::string(64, 'a') + " 5x bad.jpg\n" + std::string(64, 'a') + " 5 \n"),
              (Manifest{{"kept.jpg", {5, std::string(64, 'a')}}}));
    EXPECT_EQ(parseManifest("another format\n" + good), Manifest{});
}

TEST(PublishSha256, MatchesTheStandardVectorsWhateverTheChunks) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    Sha256 hash;
    const std::string million(1000000, 'a');
    for (std::size_t at = 0, step = 1; at < million.size(); at += step, step = step * 3 % 1000 + 1)
        hash.add(million.data() + at, std::min(step, million.size() - at));
    EXPECT_EQ(toHex(hash.finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
}  // namespace sb::publish
