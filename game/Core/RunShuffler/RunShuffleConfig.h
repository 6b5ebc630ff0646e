#pragma once
// The levels of a story run. Designer data in data/runs/RunShuffleConfig.json:
//     {"chapter0SceneInfos": [{"Scene": "...", "IntroTitle": "...", "IntroSubtitle": "..."}],
//      "Chapter1": [{"BucketList": ["Level_OpenField", ...], "IntroTitle": "...", "IntroSubtitle": "..."}],
//      ... "Chapter7": [...]}
// Titles are string-table keys. A slot without scenes, or an entry that cannot
// be read, is logged and left out so that no draw indexes an empty list.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"
#include "game/Core/RunShuffler/RunBucket.h"

namespace virel {

class RunShuffleConfig {
public:
    static constexpr const char* kDefaultAsset = "runs/RunShuffleConfig";
    static constexpr int kFirstChapter = 1;
    static constexpr int kLastChapter = 7;

    struct Chapter0LevelInfo {
        std::string Scene;
        std::string IntroTitle;
        std::string IntroSubtitle;
    };

    // Never null; what cannot be read is logged and left out.
    static std::shared_ptr<RunShuffleConfig> Load(std::string_view assetName = kDefaultAsset);
    static std::shared_ptr<RunShuffleConfig> FromJson(const engine::Json& document, const std::string& source);

    // Chapters 1 to 7; any other index logs an error and gives chapter 1's list.
    const std::vector<RunBucket>& GetLevelBucketsForChapter(int chapter) const;
    // Chapter 0: the tutorial entries; otherwise the slots.
    int GetLevelCountForChapter(int chapter) const;
    // Chapters 1 to 7 in order; the pointers stay valid as long as the configuration.
    std::vector<const RunBucket*> GetAllBuckets() const;
    std::vector<std::string> GetAllTutorialScenes() const;
    // Distinct, in chapter and slot order.
    std::vector<std::string> GetAllNormalLevelScenes() const;
    // False with all three -1 when the scene is in no slot.
    bool TryGetChapterAndLevelIndex(const std::string& scene, int& chapter, int& level, int& bucket) const;

    const std::vector<Chapter0LevelInfo>& Chapter0SceneInfos() const { return chapter0SceneInfos; }

    std::vector<Chapter0LevelInfo> chapter0SceneInfos;
    std::array<std::vector<RunBucket>, kLastChapter> Chapters;
};

} // namespace virel
