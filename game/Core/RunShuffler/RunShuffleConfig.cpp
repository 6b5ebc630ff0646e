#include "game/Core/RunShuffler/RunShuffleConfig.h"

#include <algorithm>

#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

// An optional text field; false (logged) when present but not a string.
bool ReadText(const engine::Json& entry, const char* key, std::string& out, const std::string& where) {
    const auto found = entry.find(key);
    if (found == entry.end()) {
        return true;
    }
    if (!found->is_string()) {
        VirelLog::Error(where + ": " + key + " must be a string");
        return false;
    }
    out = found->get<std::string>();
    return true;
}

std::string ChapterKey(int chapter) { return "Chapter" + std::to_string(chapter); }

} // namespace

std::shared_ptr<RunShuffleConfig> RunShuffleConfig::Load(std::string_view assetName) {
    const std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
    if (!document) {
        VirelLog::Error("The run shuffle config " + std::string(assetName) + " cannot be read");
        return std::make_shared<RunShuffleConfig>();
    }
    return FromJson(*document, std::string(assetName));
}

std::shared_ptr<RunShuffleConfig> RunShuffleConfig::FromJson(const engine::Json& document, const std::string& source) {
    auto config = std::make_shared<RunShuffleConfig>();
    if (!document.is_object()) {
        VirelLog::Error(source + ": the run shuffle config must be an object");
        return config;
    }
    const auto tutorial = document.find("chapter0SceneInfos");
    if (tutorial != document.end() && tutorial->is_array()) {
        for (std::size_t i = 0; i < tutorial->size(); ++i) {
            const engine::Json& entry = (*tutorial)[i];
            const std::string where = source + ": chapter0SceneInfos[" + std::to_string(i) + "]";
            Chapter0LevelInfo info;
            const auto scene = entry.is_object() ? entry.find("Scene") : entry.end();
            if (!entry.is_object() || scene == entry.end() || !scene->is_string() || scene->get<std::string>().empty()) {
                VirelLog::Error(where + " has no Scene and is left out");
                continue;
            }
            info.Scene = scene->get<std::string>();
            if (!ReadText(entry, "IntroTitle", info.IntroTitle, where) ||
                !ReadText(entry, "IntroSubtitle", info.IntroSubtitle, where)) {
                continue;
            }
            config->chapter0SceneInfos.push_back(std::move(info));
        }
    } else if (tutorial != document.end()) {
        VirelLog::Error(source + ": chapter0SceneInfos must be a list");
    }
    for (int chapter = kFirstChapter; chapter <= kLastChapter; ++chapter) {
        const std::string key = ChapterKey(chapter);
        const auto slots = document.find(key);
        if (slots == document.end()) {
            continue;
        }
        if (!slots->is_array()) {
            VirelLog::Error(source + ": " + key + " must be a list of level slots");
            continue;
        }
        for (std::size_t i = 0; i < slots->size(); ++i) {
            const engine::Json& entry = (*slots)[i];
            const std::string where = source + ": " + key + "[" + std::to_string(i) + "]";
            const auto list = entry.is_object() ? entry.find("BucketList") : entry.end();
            if (!entry.is_object() || list == entry.end() || !list->is_array()) {
                VirelLog::Error(where + " has no BucketList and is left out");
                continue;
            }
            RunBucket bucket;
            for (const engine::Json& scene : *list) {
                if (scene.is_string() && !scene.get<std::string>().empty()) {
                    bucket.BucketList.push_back(scene.get<std::string>());
                } else {
                    VirelLog::Error(where + ": a BucketList entry is not a scene name and is left out");
                }
            }
            if (bucket.BucketList.empty()) {
                VirelLog::Error(where + " has an empty BucketList and is skipped");
                continue;
            }
            if (!ReadText(entry, "IntroTitle", bucket.IntroTitle, where) ||
                !ReadText(entry, "IntroSubtitle", bucket.IntroSubtitle, where)) {
                continue;
            }
            config->Chapters[static_cast<std::size_t>(chapter - 1)].push_back(std::move(bucket));
        }
    }
    return config;
}

const std::vector<RunBucket>& RunShuffleConfig::GetLevelBucketsForChapter(int chapter) const {
    if (chapter < kFirstChapter || chapter > kLastChapter) {
        VirelLog::Error("Chapter " + std::to_string(chapter) + " does not exist in RunShuffleConfig, returning chapter 1");
        return Chapters[0];
    }
    return Chapters[static_cast<std::size_t>(chapter - 1)];
}

int RunShuffleConfig::GetLevelCountForChapter(int chapter) const {
    if (chapter == 0) {
        return static_cast<int>(chapter0SceneInfos.size());
    }
    return static_cast<int>(GetLevelBucketsForChapter(chapter).size());
}

std::vector<const RunBucket*> RunShuffleConfig::GetAllBuckets() const {
    std::vector<const RunBucket*> all;
    for (const std::vector<RunBucket>& chapter : Chapters) {
        for (const RunBucket& bucket : chapter) {
            all.push_back(&bucket);
        }
    }
    return all;
}

std::vector<std::string> RunShuffleConfig::GetAllTutorialScenes() const {
    std::vector<std::string> scenes;
    for (const Chapter0LevelInfo& info : chapter0SceneInfos) {
        scenes.push_back(info.Scene);
    }
    return scenes;
}

std::vector<std::string> RunShuffleConfig::GetAllNormalLevelScenes() const {
    std::vector<std::string> scenes;
    for (const RunBucket* bucket : GetAllBuckets()) {
        for (const std::string& scene : bucket->BucketList) {
            if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) {
                scenes.push_back(scene);
            }
        }
    }
    return scenes;
}

bool RunShuffleConfig::TryGetChapterAndLevelIndex(const std::string& scene, int& chapter, int& level,
                                                  int& bucket) const {
    for (std::size_t i = 0; i < chapter0SceneInfos.size(); ++i) {
        if (chapter0SceneInfos[i].Scene == scene) {
            chapter = 0;
            level = static_cast<int>(i);
            bucket = 0;
            return true;
        }
    }
    for (int c = kFirstChapter; c <= kLastChapter; ++c) {
        const std::vector<RunBucket>& slots = Chapters[static_cast<std::size_t>(c - 1)];
        for (std::size_t l = 0; l < slots.size(); ++l) {
            const std::vector<std::string>& list = slots[l].BucketList;
            const auto found = std::find(list.begin(), list.end(), scene);
            if (found != list.end()) {
                chapter = c;
                level = static_cast<int>(l);
                bucket = static_cast<int>(found - list.begin());
                return true;
            }
        }
    }
    chapter = -1;
    level = -1;
    bucket = -1;
    return false;
}

} // namespace virel
