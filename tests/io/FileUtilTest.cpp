#include "IoTestSupport.h"

namespace {

using engine::FileUtil;
using iotest::TempFolder;

TEST(FileUtil, WriteAtomicReplacesContentAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const auto file = folder / "save.json";
    ASSERT_TRUE(FileUtil::WriteFileAtomic(file, "first, and longer"));
    ASSERT_TRUE(FileUtil::WriteFileAtomic(file, "second"));
    EXPECT_EQ(FileUtil::ReadFile(file), "second");
    const std::string binary("a\0b", 3);
    ASSERT_TRUE(FileUtil::WriteFileAtomic(file, binary));
    EXPECT_EQ(FileUtil::ReadFile(file), binary);

    const auto all = FileUtil::ListFiles(folder.path(), "");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].filename(), "save.json");
}

TEST(FileUtil, FailuresAreResultsWithAReason) {
    TempFolder folder;
    std::string error;

    EXPECT_FALSE(FileUtil::ReadFile(folder / "missing.txt", &error).has_value());
    EXPECT_NE(error.find("missing.txt"), std::string::npos) << error;

    error.clear();
    EXPECT_FALSE(FileUtil::ReadFile(folder.path(), &error).has_value());
    EXPECT_FALSE(error.empty());

    error.clear();
    EXPECT_FALSE(FileUtil::WriteFileAtomic(folder / "no" / "such" / "dir.txt", "x", &error));
    EXPECT_FALSE(error.empty());

    folder.Write("plain", "x");
    error.clear();
    EXPECT_FALSE(FileUtil::CreateDirectories(folder / "plain" / "sub", &error));
    EXPECT_FALSE(error.empty());

    error.clear();
    EXPECT_TRUE(FileUtil::ListFiles(folder / "absent", "json", &error).empty());
    EXPECT_FALSE(error.empty());

    error.clear();
    folder.Write("full/a.txt", "x");
    EXPECT_FALSE(FileUtil::DeleteFile(folder / "full", &error)); // a folder that is not empty
    EXPECT_FALSE(error.empty());
}

TEST(FileUtil, CreateExistsAndDelete) {
    TempFolder folder;
    const auto nested = folder / "a" / "b" / "c";
    EXPECT_FALSE(FileUtil::Exists(nested));
    ASSERT_TRUE(FileUtil::CreateDirectories(nested));
    ASSERT_TRUE(FileUtil::CreateDirectories(nested)); // already there is fine
    EXPECT_TRUE(FileUtil::IsDirectory(nested));

    const auto file = nested / "f.txt";
    ASSERT_TRUE(FileUtil::WriteFileAtomic(file, "x"));
    EXPECT_TRUE(FileUtil::Exists(file));
    EXPECT_TRUE(FileUtil::DeleteFile(file));
    EXPECT_FALSE(FileUtil::Exists(file));
    EXPECT_TRUE(FileUtil::DeleteFile(file)); // already gone
}

TEST(FileUtil, ListFilesFiltersByExtensionAndSortsByName) {
    TempFolder folder;
    for (const char* name : {"b.json", "a.json", "c.txt", "A.json", "noext", "d.json.bak"}) {
        folder.Write(name, "{}");
    }
    folder.Write("sub.json/inner.json", "{}"); // a folder, even if it looks like a file

    const auto names = [](const std::vector<std::filesystem::path>& files) {
        std::vector<std::string> out;
        for (const auto& file : files) {
            out.push_back(file.filename().string());
        }
        return out;
    };
    const std::vector<std::string> json{"A.json", "a.json", "b.json"};
    EXPECT_EQ(names(FileUtil::ListFiles(folder.path(), "json")), json);
    EXPECT_EQ(names(FileUtil::ListFiles(folder.path(), ".json")), json);
    EXPECT_EQ(names(FileUtil::ListFiles(folder.path(), "")),
              (std::vector<std::string>{"A.json", "a.json", "b.json", "c.txt", "d.json.bak", "noext"}));
}

} // namespace
