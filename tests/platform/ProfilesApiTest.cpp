#include "PlatformFixture.h"

#include "engine/platform/JavaMap.h"
#include "engine/platform/JavaObject.h"
#include "quorvia-sdk/ErrorCodes.h"

#include <gtest/gtest.h>

namespace {

using engine::JavaObject;
using engine::JavaValue;
using quorvia::ErrorCodes;

class ProfilesApi : public vtest::PlatformTest {};

JavaValue Result(JavaValue error, JavaValue data) {
    auto result = JavaObject::Make("Result");
    result->SetField("error", std::move(error)).SetField("data", std::move(data));
    return result;
}

TEST_F(ProfilesApi, TheCurrentProfileComesAtOnceWithItsLegacyIds) {
    EXPECT_TRUE(quorvia::QuorviaGamesSdk::Instance().IsProfilesFeatureSupported());
    const auto result = Profiles().GetCurrentProfile();
    ASSERT_FALSE(result.Error());
    const std::shared_ptr<quorvia::CurrentProfile>& profile = *result.Data();
    EXPECT_EQ(profile->PlayerID(), "qv-player-1");
    EXPECT_EQ(profile->Handle(), "Player One");
    EXPECT_EQ(profile->PreferredLanguage(), "en-US");
    EXPECT_EQ(profile->GetLegacyGamerProfileID().Data(), "legacy-qv-player-1");
    EXPECT_EQ(profile->GetLegacyGamerAccessToken().Data(), "token-qv-player-1");

    _platform->InjectError("getCurrentProfile", ErrorCodes::Profiles::ProfileUnavailable, "busy");
    EXPECT_EQ(*Profiles().GetCurrentProfile().Error(), quorvia::QuorviaError(-2003, std::string("busy")));
    _platform->InjectReply("getCurrentProfile", [] { return Result({}, JavaObject::Make("NoMethods")); });
    EXPECT_EQ(Profiles().GetCurrentProfile().Error()->code, ErrorCodes::Common::Internal);
}

TEST_F(ProfilesApi, PlayerIdHandleAndLanguageStayOutOfTheLog) {
    ASSERT_FALSE(Profiles().GetCurrentProfile().Data().value()->GetLegacyGamerProfileID().Error());
    ASSERT_FALSE(Await(Profiles().GetProfiles({"qv-player-1"})).Error());
    ASSERT_FALSE(Await(Profiles().SetPreferredLanguage("pt-BR")).Error());
    EXPECT_EQ(Profiles().GetCurrentProfile().Data().value()->PreferredLanguage(), "pt-BR");
    for (const std::string& line : _log.Of(engine::LogType::Log)) {
        for (const char* personal : {"qv-player-1", "Player One", "en-US", "pt-BR", "legacy-"}) {
            EXPECT_EQ(line.find(personal), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(vtest::AnyContains(_log.Of(engine::LogType::Log), "calling GetProfiles for 1 ids"));
}

TEST_F(ProfilesApi, LookUpsAnswerPerIdAndTheRequestLimit) {
    // A second player on the same cloud has signed in somewhere once.
    _platform->SignIn("qv-player-2", "Second", "fr");
    _platform->SignIn("qv-player-1", "Player One", "en-US");
    const auto found = Await(Profiles().GetProfiles({"qv-player-2", "nobody", "qv-player-2", "../x"}));
    ASSERT_FALSE(found.Error());
    const auto& map = *found.Data();
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at("qv-player-2").Profile()->Handle(), "Second");
    EXPECT_FALSE(map.at("qv-player-2").Error());
    EXPECT_EQ(map.at("nobody").Error()->code, ErrorCodes::Profiles::ProfileNotFound);
    EXPECT_EQ(map.at("../x").Error()->code, ErrorCodes::Profiles::ProfileNotFound);

    EXPECT_TRUE(Await(Profiles().GetProfiles({})).Data()->empty());
    EXPECT_EQ(Await(Profiles().GetProfiles(std::vector<std::string>(51, "x"))).Error()->code,
              ErrorCodes::Profiles::ProfileRequestLimitExceeded);
}

TEST_F(ProfilesApi, BrokenProfileMapsCompleteWithAnError) {
    const auto entry = [](bool error, bool profile) {
        auto value = JavaObject::Make("Entry");
        if (error) {
            auto e = JavaObject::Make("QvError");
            e->SetField("code", std::int32_t(-2002)).SetField("message", "gone");
            value->SetField("error", e);
        }
        if (profile) {
            auto p = JavaObject::Make("Profile");
            p->SetField("playerId", "id").SetField("handle", "h");
            value->SetField("profile", p);
        }
        return value;
    };
    const std::vector<std::pair<const char*, std::function<JavaValue()>>> broken = {
        {"both error and profile", [&] { return Result({}, engine::JavaMap::Make({{"id", entry(true, true)}})); }},
        {"a key twice", [&] { return Result({}, engine::JavaMap::Make({{"id", entry(true, false)}, {"id", entry(false, true)}})); }},
        {"a key that is not text", [&] { return Result({}, engine::JavaMap::Make({{std::int32_t(1), entry(false, true)}})); }},
        {"not a map", [] { return Result({}, "map"); }},
    };
    for (const auto& [what, reply] : broken) {
        _platform->InjectReply("getProfiles", reply);
        const auto result = Await(Profiles().GetProfiles({"id"}));
        ASSERT_TRUE(result.Error()) << what;
        EXPECT_EQ(result.Error()->code, ErrorCodes::Common::Internal) << what;
    }
}

TEST_F(ProfilesApi, ThePreferredLanguageIsSetCheckedAndReset) {
    EXPECT_EQ(Await(Profiles().SetPreferredLanguage("zh-Hant")).Data(), "zh-Hant");
    EXPECT_EQ(Profiles().GetCurrentProfile().Data().value()->PreferredLanguage(), "zh-Hant");
    for (const char* bad : {"", "f", "french!", "en-", "en_US"}) {
        EXPECT_EQ(Await(Profiles().SetPreferredLanguage(bad)).Error()->code, ErrorCodes::Profiles::PreferredLanguageInvalid) << bad;
    }
    EXPECT_EQ(Await(Profiles().ResetPreferredLanguage()).Data(), "en-US");
    EXPECT_EQ(Profiles().GetCurrentProfile().Data().value()->PreferredLanguage(), "en-US");

    _platform->InjectError("setPreferredLanguage", ErrorCodes::Common::Network, "offline");
    EXPECT_EQ(*Await(Profiles().SetPreferredLanguage("fr")).Error(), quorvia::QuorviaError(-7, std::string("offline")));
    _platform->InjectError("resetPreferredLanguage", ErrorCodes::Common::Timeout, "slow");
    EXPECT_EQ(Await(Profiles().ResetPreferredLanguage()).Error()->code, ErrorCodes::Common::Timeout);
    _platform->InjectReply("setPreferredLanguage", [] { return Result({}, {}); });
    EXPECT_EQ(Await(Profiles().SetPreferredLanguage("fr")).Error()->code, ErrorCodes::Common::Internal);
}

class SignedOutPlatform : public vtest::PlatformTest {
protected:
    engine::SimulatedPlatformOptions Options() const override {
        engine::SimulatedPlatformOptions options = PlatformTest::Options();
        options.playerId.clear();
        return options;
    }
};

TEST_F(SignedOutPlatform, EveryCallAnswersThatNoPlayerIsSelected) {
    EXPECT_EQ(Profiles().GetCurrentProfile().Error()->code, ErrorCodes::Common::PlayerNotSelected);
    EXPECT_EQ(Await(Blobs().GetPlayerBlobs()).Error()->code, ErrorCodes::Common::PlayerNotSelected);
    EXPECT_EQ(Await(Blobs().WritePlayerBlob("SaveSlot1_1", Blob("x"))).Error()->code, ErrorCodes::Common::PlayerNotSelected);
    EXPECT_EQ(Await(Profiles().GetProfiles({"a"})).Error()->code, ErrorCodes::Common::PlayerNotSelected);
}

} // namespace
