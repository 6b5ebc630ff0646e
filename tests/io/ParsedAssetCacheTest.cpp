#include "IoTestSupport.h"

#include "engine/io/ParsedAssetCache.h"
#include "engine/io/Resources.h"

namespace {

struct Table {
    int value = 0;
};

class ParsedAssetCacheTest : public iotest::IoTest {
protected:
    void SetUp() override {
        IoTest::SetUp();
        engine::Application::SetDataPath(data.path().string());
    }

    std::shared_ptr<Table> Load(const std::string& name) {
        return cache.Load(name, [this, name] {
            ++parses;
            auto table = std::make_shared<Table>();
            if (const std::optional<engine::Json> document = engine::Resources::LoadJson(name)) {
                table->value = document->value("value", -1);
            }
            return table;
        });
    }

    iotest::TempFolder data;
    iotest::TempFolder other;
    engine::ParsedAssetCache<Table> cache;
    int parses = 0;
};

TEST_F(ParsedAssetCacheTest, AnUnchangedFileIsReadOnceAndEveryCallerGetsItsOwnCopy) {
    data.Write("defs/table.json", R"({"value": 7})");
    std::shared_ptr<Table> first = Load("defs/table");
    first->value = 99;  // one match changing its table
    std::shared_ptr<Table> second = Load("defs/table");
    EXPECT_EQ(parses, 1);
    EXPECT_EQ(second->value, 7) << "a change to one copy never reaches the next caller";
}

TEST_F(ParsedAssetCacheTest, ARewrittenFileAnotherDataFolderOrAMissingFileIsReadAgain) {
    data.Write("defs/table.json", R"({"value": 7})");
    EXPECT_EQ(Load("defs/table")->value, 7);
    data.Write("defs/table.json", R"({"value": 12345})");
    EXPECT_EQ(Load("defs/table")->value, 12345);
    EXPECT_EQ(parses, 2);

    other.Write("defs/table.json", R"({"value": 8})");
    engine::Application::SetDataPath(other.path().string());
    EXPECT_EQ(Load("defs/table")->value, 8) << "the same name in another data folder is another file";

    EXPECT_EQ(Load("defs/missing")->value, 0);
    EXPECT_EQ(Load("defs/missing")->value, 0);
    EXPECT_EQ(parses, 5) << "a missing asset is never remembered, so its parser reports it every time";
}

} // namespace
