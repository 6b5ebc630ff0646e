// The save file's byte layout, its readers on damaged files, refused names and
// the atomic write under SIGKILL.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kestrel/cloud/CloudFileSystem.h"
#include "kestrel/cloud/CloudFileUtils.h"
#include "kestrel/cloud/CloudMetadataUtil.h"
#include "kestrel/cloud/LocalStorageData.h"
#include "kestrel/cloud/SyncFileOperationSystem.h"
#include "kestrel/cloud/SyncFileReader.h"
#include "kestrel/cloud/SyncFileWriter.h"
#include "tests/cloud/CloudTestSupport.h"
#include "tests/cloud/helpers/SaveLoopPayload.h"

extern char** environ;

namespace cloudtest {
namespace {

using kestrel::Bytes;
using kestrel::CloudFileUtils;
using kestrel::CloudMetadata;
using kestrel::CloudMetadataPtr;
using kestrel::SyncFileReader;
using kestrel::SyncFileWriter;

Bytes ReadAll(const fs::path& path) {
    Bytes bytes;
    EXPECT_TRUE(CloudFileUtils::FileReadBytes(path.string(), bytes)) << path;
    return bytes;
}

// The file of the format table, byte by byte: 16-bit little-endian length, JSON, payload.
Bytes ExpectedFile(const std::string& json, const std::string& payload) {
    Bytes file;
    file.push_back(static_cast<std::uint8_t>(json.size() & 0xFF));
    file.push_back(static_cast<std::uint8_t>(json.size() >> 8));
    file.insert(file.end(), json.begin(), json.end());
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

class SaveFileTest : public CloudTest {};

TEST_F(SaveFileTest, WrittenFileMatchesTheFormatTableByteForByte) {
    CloudMetadataPtr metadata = CloudMetadata::Create("1.0");
    const Bytes payload = Text("{\"version\":18}");
    const fs::path path = _folder / "SaveSlot1_1.sav";
    ASSERT_TRUE(SyncFileWriter::WriteFile(path.string(), metadata.get(), &payload));

    // The writer stamps the caller's record in place.
    const std::string ticks = metadata->GetString("TimeStamp", "");
    EXPECT_EQ(metadata->GetString("DeviceUniqueIdentifier", ""), "device-A");
    const std::string json =
        "{\"_floatValues\":{\"_keys\":[],\"_values\":[]},\"_intValues\":{\"_keys\":[],\"_values\":[]},"
        "\"_stringValues\":{\"_keys\":[\"Version\",\"TimeStamp\",\"DeviceUniqueIdentifier\"],\"_values\":[\"1.0\",\"" +
        ticks + "\",\"device-A\"]}}";
    EXPECT_EQ(ReadAll(path), ExpectedFile(json, "{\"version\":18}"));
}

TEST_F(SaveFileTest, CheckedInFixtureReadsBackAndEncodesToTheSameBytes) {
    const fs::path fixture = fs::path(VIREL_TEST_FIXTURES) / "cloud" / "SaveSlot1_1.sav";
    CloudMetadataPtr metadata;
    Bytes payload;
    ASSERT_TRUE(SyncFileReader::ReadFile(fixture.string(), metadata, payload));
    EXPECT_EQ(metadata->GetString("Version", ""), "1.0");
    EXPECT_EQ(metadata->GetString("TimeStamp", ""), "638712345678901234");
    EXPECT_EQ(metadata->GetString("DeviceUniqueIdentifier", ""), "3f2a9c0d5e6b4a718293a4b5c6d7e8f9");
    EXPECT_FLOAT_EQ(metadata->GetFloat("PlayTime", 0.0f), 12.5f);
    EXPECT_EQ(metadata->GetInt("Chapter", 0), 3);
    EXPECT_EQ(Text(payload), "{\"Version\":18,\"SubVersion\":1,\"Name\":\"Ren\u00e9e\"}");
    EXPECT_EQ(kestrel::CloudMetadataUtil::GetDateTimeFromMetadata(*metadata), 638712345678901234LL);

    Bytes encoded;
    ASSERT_TRUE(SyncFileWriter::Encode(*metadata, payload, encoded));
    EXPECT_EQ(encoded, ReadAll(fixture));
}

TEST_F(SaveFileTest, RewritingKeepsVersionAndKeyOrderButRestampsTimeAndDevice) {
    CloudMetadataPtr metadata = CloudMetadata::Create("2.5");
    metadata->SetString("Extra", "kept");
    const Bytes payload = Text("a");
    const std::string path = (_folder / "x.sav").string();
    ASSERT_TRUE(SyncFileWriter::WriteFile(path, metadata.get(), &payload));
    const std::string firstStamp = metadata->GetString("TimeStamp", "");

    kestrel::CloudDeviceInfo::SetDeviceUniqueIdentifierOverride("device-B");
    ASSERT_TRUE(SyncFileWriter::WriteFile(path, metadata.get(), &payload));
    CloudMetadataPtr read;
    Bytes data;
    ASSERT_TRUE(SyncFileReader::ReadFile(path, read, data));
    EXPECT_EQ(read->stringValues().keys(),
              (std::vector<std::string>{"Version", "TimeStamp", "DeviceUniqueIdentifier", "Extra"}));
    EXPECT_EQ(read->GetString("Version", ""), "2.5");
    EXPECT_NE(read->GetString("TimeStamp", ""), firstStamp);
    EXPECT_EQ(read->GetString("DeviceUniqueIdentifier", ""), "device-B");
}

TEST_F(SaveFileTest, EmptyPayloadIsTwoPlusMetadataBytesAndReadsBackEmpty) {
    CloudMetadataPtr metadata = CloudMetadata::Create("1.0");
    const Bytes payload;
    const std::string path = (_folder / "empty.sav").string();
    ASSERT_TRUE(SyncFileWriter::WriteFile(path, metadata.get(), &payload));
    EXPECT_EQ(fs::file_size(path), 2 + kestrel::CloudMetadataUtil::ToBytes(*metadata).size());
    CloudMetadataPtr read;
    Bytes data = Text("not empty");
    ASSERT_TRUE(SyncFileReader::ReadFile(path, read, data));
    EXPECT_TRUE(data.empty());
}

TEST_F(SaveFileTest, MissingInputsAreRefusedInTheDocumentedOrder) {
    CloudMetadataPtr metadata = CloudMetadata::Create("1.0");
    const Bytes payload = Text("p");
    EXPECT_FALSE(SyncFileWriter::WriteFile("", nullptr, nullptr));
    EXPECT_FALSE(SyncFileWriter::WriteFile("", metadata.get(), nullptr));
    EXPECT_FALSE(SyncFileWriter::WriteFile("", metadata.get(), &payload));
    CloudMetadataPtr read;
    Bytes data;
    EXPECT_FALSE(SyncFileReader::ReadFile("", read, data));
    EXPECT_EQ(_log.errors(), (std::vector<std::string>{"0 WriteFile Metadata is null", "0 WriteFile Data is null",
                                                         "0 WriteFile Path is null", "0 WriteFile Path is null"}));
}

TEST_F(SaveFileTest, MetadataLongerThanTheLengthFieldIsRefusedAndTheOldFileStays) {
    const std::string path = (_folder / "slot.sav").string();
    CloudMetadataPtr metadata = CloudMetadata::Create("1.0");
    const Bytes payload = Text("old save");
    ASSERT_TRUE(SyncFileWriter::WriteFile(path, metadata.get(), &payload));
    const Bytes before = ReadAll(path);

    for (std::size_t size : {std::size_t{65535}, std::size_t{70000}}) {
        CloudMetadataPtr huge = CloudMetadata::Create("1.0");
        huge->SetString("Notes", std::string(size, 'x'));
        const Bytes newPayload = Text("new save");
        EXPECT_FALSE(SyncFileWriter::WriteFile(path, huge.get(), &newPayload)) << size;
        EXPECT_EQ(ReadAll(path), before);
    }
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "WriteFile mismatch byte representation of Uint16"));
}

TEST_F(SaveFileTest, FailedReplaceReportsFailureAndLeavesNoTemporaryBehind) {
    const fs::path target = _folder / "taken.sav";
    fs::create_directories(target / "inside");  // a folder cannot be replaced by a file
    CloudMetadataPtr metadata = CloudMetadata::Create("1.0");
    const Bytes payload = Text("p");
    EXPECT_FALSE(SyncFileWriter::WriteFile(target.string(), metadata.get(), &payload));
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    for (const auto& entry : fs::directory_iterator(_folder.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

struct CorruptCase {
    const char* name;
    std::string bytes;
};

TEST_F(SaveFileTest, DamagedFilesReadAsUnreadableNeverAsEmptySaves) {
    const std::string good = "{\"_stringValues\":{\"_keys\":[\"Version\"],\"_values\":[\"1.0\"]}}";
    const auto withLength = [](std::size_t length, const std::string& rest) {
        std::string bytes;
        bytes += static_cast<char>(length & 0xFF);
        bytes += static_cast<char>(length >> 8);
        return bytes + rest;
    };
    const std::vector<CorruptCase> cases = {
        {"empty", ""},
        {"one byte", std::string(1, '\x05')},
        {"length past the end", withLength(good.size() + 1, good)},
        {"bad json", withLength(10, "{\"_keys\":[") + "payload"},
        {"huge length", withLength(0xFFFF, good + "payload")},
        {"zero length", withLength(0, "payload")},
        {"json that is not a record", withLength(4, "1234") + "payload"},
        {"table of the wrong type", withLength(21, "{\"_stringValues\":[1]}") + "payload"},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = _folder / (std::string(c.name) + ".sav");
        std::ofstream(path, std::ios::binary) << c.bytes;
        CloudMetadataPtr metadata = CloudMetadata::Create("1.0");
        Bytes data = Text("stale");
        EXPECT_FALSE(SyncFileReader::ReadFile(path.string(), metadata, data));
        EXPECT_EQ(metadata, nullptr);
        EXPECT_TRUE(data.empty());
        EXPECT_FALSE(SyncFileReader::ReadFileMetadata(path.string(), metadata));
        EXPECT_EQ(metadata, nullptr);
    }
    // The good one, for contrast.
    const fs::path path = _folder / "good.sav";
    std::ofstream(path, std::ios::binary) << withLength(good.size(), good) << "payload";
    CloudMetadataPtr metadata;
    Bytes data;
    ASSERT_TRUE(SyncFileReader::ReadFile(path.string(), metadata, data));
    EXPECT_EQ(Text(data), "payload");
}

TEST_F(SaveFileTest, IndexSkipsDamagedFilesThatStayOnDisk) {
    kestrel::CloudService* service = StartService(MakeConfig(std::make_shared<TestPlatformConfig>()));
    const fs::path folder = CloudRoot() / "Default";
    std::ofstream(folder / "Broken.sav", std::ios::binary) << std::string("\x40\x00{\"_floatValues\":", 18);
    CloudMetadataPtr metadata = CloudMetadata::Create("1.0");
    const Bytes payload = Text("fine");
    ASSERT_TRUE(SyncFileWriter::WriteFile((folder / "Fine.sav").string(), metadata.get(), &payload));

    service->ResetAndReinitialise();
    auto* local = service->GetComponentData<kestrel::LocalStorageData>();
    EXPECT_EQ(local->GetIds(), std::vector<std::string>{"Fine"});
    EXPECT_TRUE(fs::exists(folder / "Broken.sav"));
}

TEST_F(SaveFileTest, HostileIdsAreRefusedAndNeverBecomePaths) {
    kestrel::CloudService* service = StartService(MakeConfig(std::make_shared<TestPlatformConfig>()));
    auto* files = service->GetSystem<kestrel::SyncFileOperationSystem>();
    auto* folders = service->GetSystem<kestrel::CloudFileSystem>();
    const std::vector<std::string> hostile = {"",      ".",        "..",          "../escape", "a/b",
                                              "/abs",  "a\\b",     "..\\escape", std::string("a\0b", 3),
                                              "x/../y"};
    const auto before = [&] {
        std::vector<std::string> all;
        for (const auto& entry : fs::recursive_directory_iterator(_folder.path())) {
            all.push_back(entry.path().string());
        }
        return all;
    }();
    CloudMetadataPtr metadata = CloudMetadata::Create("1.0");
    for (const std::string& id : hostile) {
        SCOPED_TRACE(::testing::PrintToString(id));
        EXPECT_EQ(files->Save(id, metadata.get(), Text("payload")), kestrel::ResultCode::Failure);
        EXPECT_EQ(files->GenerateLocalStoragePathFromId(id), "");
        std::string full = "unchanged";
        EXPECT_FALSE(folders->WriteDataToPersistentPath(id, Text("x"), full));
        EXPECT_EQ(full, "");
        EXPECT_FALSE(folders->WriteDataToTempCachePath(id, Text("x"), full));
        EXPECT_FALSE(folders->DeleteFromPersistentPath(id));
        EXPECT_FALSE(CloudFileUtils::IsSafeName(id));
    }
    std::vector<std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(_folder.path())) {
        after.push_back(entry.path().string());
    }
    EXPECT_EQ(after, before);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "refused"));
    EXPECT_TRUE(CloudFileUtils::IsSafeName("SaveSlot1_1"));
    EXPECT_TRUE(CloudFileUtils::IsSafeName("..."));
}

#ifndef VIREL_HELPER_save_loop
#error "the save_loop helper is built with this suite"
#endif

// A child (started by fork and exec) saves in a loop; it is killed at a random moment after at least one whole
// save, 200 times. The file left behind must always be one whole save.
TEST_F(SaveFileTest, FileSurvivesSigkillAtAnyMomentAsOneWholeSave) {
    // In memory when the machine has it: a kill then lands in every phase of many short
    // saves, and the round stays quick. What a kill can tear does not depend on the disk.
    fs::path folder = _folder.path();
    std::string shm = "/dev/shm/virel-crash-XXXXXX";
    if (fs::is_directory("/dev/shm") && ::mkdtemp(shm.data()) != nullptr) {
        folder = shm;
    }
    struct RemoveAfter {
        fs::path path;
        ~RemoveAfter() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } cleanup{folder != _folder.path() ? folder : fs::path()};
    const std::string path = (folder / "SaveSlot1_1.sav").string();
    std::mt19937 random(20261227);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    std::uint64_t lastSeen = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const std::string first = std::to_string(static_cast<std::uint64_t>(round) * 1000000 + 1);
        // posix_spawn is fork and exec without copying this process's memory first.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
        pid_t child = 0;
        char* const argv[] = {const_cast<char*>(VIREL_HELPER_save_loop), const_cast<char*>(path.c_str()),
                              const_cast<char*>(first.c_str()), nullptr};
        const int spawned = ::posix_spawn(&child, VIREL_HELPER_save_loop, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0) << std::strerror(spawned);
        ::close(pipeEnds[1]);
        // Wait for the first whole save of this round, then kill at a random moment.
        char buffer[64];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        ASSERT_GT(got, 0) << "the child wrote no save";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The rest of what it reported, to know the last save it finished.
        std::string reported(buffer, static_cast<std::size_t>(got));
        for (ssize_t more; (more = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
            reported.append(buffer, static_cast<std::size_t>(more));
        }
        ::close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        std::uint64_t lastReported = 0;
        for (std::size_t start = 0, end; (end = reported.find('\n', start)) != std::string::npos; start = end + 1) {
            lastReported = std::stoull(reported.substr(start, end - start));
        }

        CloudMetadataPtr metadata;
        Bytes payload;
        ASSERT_TRUE(SyncFileReader::ReadFile(path, metadata, payload));
        const std::uint64_t sequence = std::stoull(metadata->GetString(kSequenceKey, "0"));
        ASSERT_EQ(payload, SaveLoopPayload(sequence));
        // Either the last save reported whole or the one being written when the kill came.
        ASSERT_GE(sequence, lastReported);
        ASSERT_LE(sequence, lastReported + 1);
        ASSERT_GT(sequence, lastSeen);
        lastSeen = sequence;
    }
    // Killed writes leave temporaries; laying out the folders clears them.
    CloudFileUtils::DeleteStaleTemporaryFiles(folder.string());
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

} // namespace
} // namespace cloudtest
