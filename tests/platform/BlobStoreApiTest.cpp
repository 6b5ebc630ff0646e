#include "PlatformFixture.h"

#include "engine/platform/Base64.h"
#include "engine/platform/JavaObject.h"
#include "quorvia-sdk/ErrorCodeStrings.h"
#include "quorvia-sdk/ErrorCodes.h"

#include <gtest/gtest.h>

namespace {

using engine::JavaObject;
using engine::JavaValue;
using quorvia::ConflictResolution;
using quorvia::ErrorCodes;

class BlobStoreApi : public vtest::PlatformTest {};

// Raw replies, as a broken or unusual platform might send them.
JavaValue Result(JavaValue error, JavaValue data) {
    auto result = JavaObject::Make("com.quorvia.games.QvResult");
    result->SetField("error", std::move(error)).SetField("data", std::move(data));
    return result;
}
JavaValue Container(JavaValue base64, JavaValue timestamp = "2026-01-01T00:00:00.000Z") {
    auto container = JavaObject::Make("BlobContainer");
    container->SetField("base64String", std::move(base64)).SetField("serverSyncTimestamp", std::move(timestamp));
    return container;
}
JavaValue ReadData(JavaValue conflict, JavaValue container) {
    auto data = JavaObject::Make("ReadBlobResult");
    data->SetField("conflict", std::move(conflict)).SetField("blobContainer", std::move(container));
    return data;
}
JavaValue ConflictOf(JavaValue local, JavaValue remote) {
    auto conflict = JavaObject::Make("BlobConflict");
    conflict->SetField("local", std::move(local)).SetField("remote", std::move(remote));
    return conflict;
}
JavaValue ErrorOf(JavaValue code, JavaValue message) {
    auto error = JavaObject::Make("QvError");
    error->SetField("code", std::move(code)).SetField("message", std::move(message));
    return error;
}

TEST_F(BlobStoreApi, EveryCallRoundTripsThroughTheSimulatedPlatform) {
    EXPECT_TRUE(quorvia::QuorviaGamesSdk::Instance().IsBlobStoreFeatureSupported());
    EXPECT_TRUE(Await(Blobs().GetPlayerBlobs()).Data()->empty());

    const auto written = Await(Blobs().WritePlayerBlob("SaveSlot1_1", Blob("the save")));
    ASSERT_FALSE(written.Error());
    EXPECT_FALSE(written.Data()->Conflict());
    ASSERT_FALSE(Await(Blobs().WritePlayerBlob("Other", Blob(""))).Error());

    EXPECT_EQ(*Await(Blobs().GetPlayerBlobs()).Data(), (std::vector<std::string>{"Other", "SaveSlot1_1"}));

    const auto read = Await(Blobs().ReadPlayerBlob("SaveSlot1_1"));
    ASSERT_FALSE(read.Error());
    ASSERT_TRUE(read.Data()->BlobContainer());
    EXPECT_FALSE(read.Data()->Conflict());
    EXPECT_EQ(Text(read.Data()->BlobContainer()), "the save");
    EXPECT_TRUE(read.Data()->BlobContainer()->ServerSyncTimestamp());
    EXPECT_EQ(Text(Await(Blobs().ReadPlayerBlob("Other")).Data()->BlobContainer()), "");

    const auto removed = Await(Blobs().DeletePlayerBlob("Other"));
    ASSERT_FALSE(removed.Error());
    EXPECT_FALSE(removed.Data()->Conflict());
    EXPECT_FALSE(Await(Blobs().ResolveConflict("SaveSlot1_1", ConflictResolution::KeepLocal)).Error());
    EXPECT_EQ(*Await(Blobs().GetPlayerBlobs()).Data(), (std::vector<std::string>{"SaveSlot1_1"}));
}

TEST_F(BlobStoreApi, PlatformErrorsReachTheCallerUnchanged) {
    // From the store itself.
    EXPECT_EQ(Await(Blobs().ReadPlayerBlob("absent")).Error()->code, ErrorCodes::BlobStore::BlobNameNotFound);
    EXPECT_EQ(Await(Blobs().DeletePlayerBlob("absent")).Error()->code, ErrorCodes::BlobStore::BlobNameNotFound);
    for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("/rooted"), std::string("a/b"),
                                   std::string("a\\b"), std::string("nul\0x", 5)}) {
        const auto result = Await(Blobs().WritePlayerBlob(name, Blob("x")));
        ASSERT_TRUE(result.Error()) << name;
        EXPECT_EQ(result.Error()->code, ErrorCodes::BlobStore::BlobNameInvalid) << name;
        EXPECT_EQ(quorvia::ErrorCodeStrings::GetErrorString(result), "ErrorBlobStoreBlobNameInvalid");
    }
    EXPECT_EQ(Await(Blobs().WritePlayerBlob("big", Blob(std::string(2 * 1024 * 1024, 'x')))).Error()->code,
              ErrorCodes::BlobStore::BlobSizeLimitExceeded);
    // Absent bytes travel as an absent text, and no base64 line is logged for them.
    const auto countBase64Lines = [&] {
        const auto lines = _log.Of(engine::LogType::Log);
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find("base64String") != std::string::npos; });
    };
    const auto before = countBase64Lines();
    const auto absent = Await(Blobs().WritePlayerBlob("absent-bytes", quorvia::BlobContainer(std::nullopt)));
    EXPECT_EQ(*absent.Error(), quorvia::QuorviaError(ErrorCodes::Common::Internal, std::string("No blob data")));
    EXPECT_EQ(countBase64Lines(), before);

    // Injected, one per call, with their messages.
    struct Case {
        const char* method;
        int code;
        std::function<std::optional<quorvia::QuorviaError>()> call;
    };
    const std::vector<Case> cases = {
        {"getBlobs", ErrorCodes::Common::Network, [&] { return Await(Blobs().GetPlayerBlobs()).Error(); }},
        {"writeBlob", ErrorCodes::BlobStore::BlobLimitExceeded, [&] { return Await(Blobs().WritePlayerBlob("n", Blob("x"))).Error(); }},
        {"readBlob", ErrorCodes::Common::Timeout, [&] { return Await(Blobs().ReadPlayerBlob("n")).Error(); }},
        {"deleteBlob", ErrorCodes::Common::ServiceUnavailable, [&] { return Await(Blobs().DeletePlayerBlob("n")).Error(); }},
        {"resolveConflict", ErrorCodes::Common::InterruptedByPlayerSwitch,
         [&] { return Await(Blobs().ResolveConflict("n", ConflictResolution::KeepRemote)).Error(); }},
    };
    for (const Case& c : cases) {
        _platform->InjectError(c.method, c.code, std::string("injected ") + c.method);
        const std::optional<quorvia::QuorviaError> error = c.call();
        ASSERT_TRUE(error) << c.method;
        EXPECT_EQ(*error, quorvia::QuorviaError(c.code, std::string("injected ") + c.method)) << c.method;
    }
}

TEST_F(BlobStoreApi, RepliesTheParsersCannotReadCompleteWithAnError) {
    const std::string good = engine::Base64::Encode(std::string("ok"));
    struct Case {
        const char* what;
        std::function<JavaValue()> reply;
        std::string message;  // part of the error's message
    };
    const std::vector<Case> cases = {
        {"no result object", [] { return JavaValue(); }, "not a result object"},
        {"a result that is text", [] { return JavaValue("oops"); }, "not a result object"},
        {"an error that is text", [] { return Result("bad", {}); }, "error is not an object"},
        {"an error without a code", [] { return Result(ErrorOf({}, "m"), {}); }, "no int code"},
        {"no data", [] { return Result({}, {}); }, "Failed to parse ReadslotResult"},
        {"neither conflict nor container", [] { return Result({}, ReadData({}, {})); }, "Failed to parse ReadslotResult"},
        {"a container that is not base64", [] { return Result({}, ReadData({}, Container("%%%"))); }, "not base64"},
        {"a container field of the wrong type", [] { return Result({}, ReadData({}, Container(std::int32_t(4)))); }, "not text"},
        {"a conflict with a broken side", [good] { return Result({}, ReadData(ConflictOf(Container(good), "x"), {})); }, "remote_data"},
    };
    for (const Case& c : cases) {
        _platform->InjectReply("readBlob", c.reply);
        const auto result = Await(Blobs().ReadPlayerBlob("SaveSlot1_1"));
        ASSERT_TRUE(result.Error()) << c.what;
        EXPECT_EQ(result.Error()->code, ErrorCodes::Common::Internal) << c.what;
        EXPECT_NE(result.Error()->message.value_or("").find(c.message), std::string::npos) << c.what << ": " << *result.Error()->message;
        EXPECT_FALSE(result.Data()) << c.what;
    }

    _platform->InjectReply("getBlobs", [] { return Result({}, "not a list"); });
    EXPECT_EQ(Await(Blobs().GetPlayerBlobs()).Error()->code, ErrorCodes::Common::Internal);
    _platform->InjectReply("writeBlob", [] { return Result({}, {}); });
    EXPECT_EQ(Await(Blobs().WritePlayerBlob("n", Blob("x"))).Error()->code, ErrorCodes::Common::Internal);
    _platform->InjectReply("deleteBlob", [] { return Result({}, ReadData("not a conflict", {})); });
    EXPECT_EQ(Await(Blobs().DeletePlayerBlob("n")).Error()->code, ErrorCodes::Common::Internal);
}

TEST_F(BlobStoreApi, UnusualButReadableRepliesKeepTheirMeaning) {
    const std::string local = engine::Base64::Encode(std::string("mine"));
    const std::string remote = engine::Base64::Encode(std::string("theirs"));

    // A conflict sent with a container: the conflict alone.
    _platform->InjectReply("readBlob", [&] { return Result({}, ReadData(ConflictOf(Container(local), Container(remote)), Container(local))); });
    const auto both = Await(Blobs().ReadPlayerBlob("n"));
    ASSERT_TRUE(both.Data());
    EXPECT_FALSE(both.Data()->BlobContainer());
    EXPECT_EQ(Text(both.Data()->Conflict()->Local()), "mine");
    EXPECT_EQ(Text(both.Data()->Conflict()->Remote()), "theirs");
    EXPECT_EQ(both.Data()->Conflict()->Remote()->ServerSyncTimestamp(), "2026-01-01T00:00:00.000Z");

    // An error wins over any data.
    _platform->InjectReply("readBlob", [&] { return Result(ErrorOf(std::int32_t(-1003), {}), ReadData({}, Container(local))); });
    const auto error = Await(Blobs().ReadPlayerBlob("n"));
    EXPECT_EQ(*error.Error(), quorvia::QuorviaError(-1003));
    EXPECT_FALSE(error.Data());

    // A write or delete reply without a conflict field is a clean success; a null side is absent.
    auto bare = [] { return Result({}, JavaObject::Make("WriteBlobResult")); };
    _platform->InjectReply("writeBlob", bare);
    EXPECT_FALSE(Await(Blobs().WritePlayerBlob("n", Blob("x"))).Data()->Conflict());
    _platform->InjectReply("deleteBlob", bare);
    EXPECT_FALSE(Await(Blobs().DeletePlayerBlob("n")).Data()->Conflict());
    _platform->InjectReply("readBlob", [&] { return Result({}, ReadData(ConflictOf({}, Container({}, {})), {})); });
    const auto sides = Await(Blobs().ReadPlayerBlob("n"));
    EXPECT_FALSE(sides.Data()->Conflict()->Local());
    ASSERT_TRUE(sides.Data()->Conflict()->Remote());
    EXPECT_FALSE(sides.Data()->Conflict()->Remote()->Blob());
}

TEST_F(BlobStoreApi, TheSaveIsNeverWrittenToTheLog) {
    const std::string save = "{\"Version\":18,\"secret\":\"payload-marker\"}";
    const std::string base64 = engine::Base64::Encode(save);
    ASSERT_FALSE(Await(Blobs().WritePlayerBlob("SaveSlot1_1", Blob(save))).Error());
    ASSERT_FALSE(Await(Blobs().ReadPlayerBlob("SaveSlot1_1")).Error());
    _platform->InjectReply("readBlob", [&] { return Result({}, ReadData(ConflictOf(Container(base64), Container(base64)), {})); });
    ASSERT_TRUE(Await(Blobs().ReadPlayerBlob("SaveSlot1_1")).Data()->Conflict());

    const std::vector<std::string> lines = _log.Of(engine::LogType::Log);
    EXPECT_TRUE(vtest::AnyContains(lines, "WriteBlob name: SaveSlot1_1"));
    EXPECT_TRUE(vtest::AnyContains(lines, "base64String : (" + std::to_string(base64.size()) + ")"));
    EXPECT_TRUE(vtest::AnyContains(lines, "blob_container: (" + std::to_string(base64.size()) + ")"));
    EXPECT_TRUE(vtest::AnyContains(lines, "Remote:: timestamp: 2026-01-01T00:00:00.000Z, (" + std::to_string(save.size()) + " bytes)"));
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(base64.substr(0, 12)), std::string::npos) << line;
        EXPECT_EQ(line.find("payload-marker"), std::string::npos) << line;
        EXPECT_EQ(line.find("7B-22"), std::string::npos) << line;  // the bytes as hexadecimal
    }
}

} // namespace
