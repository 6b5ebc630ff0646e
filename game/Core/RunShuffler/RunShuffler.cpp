#include "game/Core/RunShuffler/RunShuffler.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "engine/core/Random.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/HelperClasses/DeterministicRNG.h"
#include "game/HelperClasses/VirelExtentions.h"
#include "game/MetaGame/SaveGameManager.h"

namespace virel {

namespace {

SaveGameManager* Saves() {
    return kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
}

} // namespace

const RunShuffleConfig& RunShuffler::Config() const {
    static const RunShuffleConfig kEmptyConfig;
    return _runShuffleConfig != nullptr ? *_runShuffleConfig : kEmptyConfig;
}

RunShufflerSave& RunShuffler::Data() const {
    static RunShufflerSave scratch;
    SaveGameManager* saves = Saves();
    if (saves == nullptr) {
        VirelLog::Error("The run shuffler has no save manager; the cursor is not kept");
        return scratch;
    }
    return saves->RunShuffleData();
}

void RunShuffler::Store() {
    if (SaveGameManager* saves = Saves()) {
        saves->SaveLevelData(saves->RunShuffleData());
    }
}

int RunShuffler::GetCurrentChapterIndex() const { return Data().ChapterIndex; }
int RunShuffler::GetCurrentLevelIndex() const { return Data().LevelIndex; }
int RunShuffler::GetCurrentBucketIndex() const { return Data().BucketIndex; }

const RunBucket* RunShuffler::GetBucket(int chapterIndex, int levelIndex) const {
    const std::vector<RunBucket>& slots = Config().GetLevelBucketsForChapter(chapterIndex);
    if (levelIndex < 0 || levelIndex >= static_cast<int>(slots.size())) {
        return nullptr;
    }
    return &slots[static_cast<std::size_t>(levelIndex)];
}

BucketSave& RunShuffler::CurrentBag() {
    RunShufflerSave& data = Data();
    const int hash = GetBucketHash(data.ChapterIndex, data.LevelIndex);
    const auto found = std::find_if(data.BucketData.begin(), data.BucketData.end(),
                                    [hash](const BucketSave& bag) { return bag.Hash == hash; });
    if (found != data.BucketData.end()) {
        return *found;
    }
    data.BucketData.push_back(BucketSave{hash, {}});
    return data.BucketData.back();
}

int RunShuffler::GetNextBucketIndex() {
    RunShufflerSave& data = Data();
    const RunBucket* bucket = GetBucket(data.ChapterIndex, data.LevelIndex);
    if (bucket == nullptr || bucket->BucketList.empty()) {
        VirelLog::Error("Run shuffler has no level slot " + std::to_string(data.LevelIndex) + " in chapter " +
                        std::to_string(data.ChapterIndex) + " to draw from");
        return 0;
    }
    BucketSave& bag = CurrentBag();
    if (bag.Indexes.empty()) {
        bag.Indexes.resize(bucket->BucketList.size());
        std::iota(bag.Indexes.begin(), bag.Indexes.end(), 0);
        int seed = 0;
        if (SaveGameManager* saves = Saves()) {
            seed = DeterministicRNG::Range(0, std::numeric_limits<int>::max(), saves->DeterministicRNGState());
        } else {
            seed = engine::Random::Range(0, std::numeric_limits<int>::max());
        }
        engine::SeededRandom random(seed);
        VirelExtentions::Shuffle(bag.Indexes, random);
    }
    const int index = bag.Indexes.back();
    bag.Indexes.pop_back();
    return index;
}

void RunShuffler::InvalidateCurrentBucket() { CurrentBag().Indexes.clear(); }

void RunShuffler::StartNewRun() {
    RunShufflerSave& data = Data();
    data.LevelIndex = 0;
    if (data.ChapterIndex != 0) {
        data.ChapterIndex = 1;
        data.BucketIndex = GetNextBucketIndex();
    } else {
        data.BucketIndex = 0;
    }
    data.OpponentTeamIndex = -1;
    data.ShortcutTaken = false;
    data.EmpowerVirel = false;
    Store();
}

void RunShuffler::StartRunAtChapter(int chapterIndex) {
    RunShufflerSave& data = Data();
    data.ChapterIndex = chapterIndex - 1;
    data.LevelIndex = Config().GetLevelCountForChapter(chapterIndex - 1) - 1;
    data.BucketIndex = GetNextBucketIndex();
    data.OpponentTeamIndex = -1;
    Store();
}

void RunShuffler::OnJumpToLevel(int chapterIndex, int levelIndex, int bucketIndex) {
    RunShufflerSave& data = Data();
    data.ChapterIndex = chapterIndex;
    data.LevelIndex = levelIndex;
    data.BucketIndex = bucketIndex;
    data.OpponentTeamIndex = -1;
    data.ShortcutTaken = false;
    data.EmpowerVirel = false;
    Store();
}

int RunShuffler::GetNextLevelChapterIndex(int chapterIndex, int levelIndex) const {
    return levelIndex + 1 >= Config().GetLevelCountForChapter(chapterIndex) ? chapterIndex + 1 : chapterIndex;
}

void RunShuffler::ProgressToNextLevel() {
    if (HasReachedEndOfGame()) {
        return;
    }
    RunShufflerSave& data = Data();
    data.LevelIndex += 1;
    if (data.LevelIndex >= Config().GetLevelCountForChapter(data.ChapterIndex)) {
        data.ChapterIndex += 1;
        data.LevelIndex = 0;
    }
    data.BucketIndex = 0;
    if (data.ChapterIndex > 0) {
        data.BucketIndex = GetNextBucketIndex();
    }
    data.OpponentTeamIndex = -1;
    Store();
}

std::string RunShuffler::GetCurrentLevelName() {
    RunShufflerSave& data = Data();
    if (data.ChapterIndex == 0) {
        const auto& tutorial = Config().Chapter0SceneInfos();
        if (tutorial.empty()) {
            VirelLog::Error("Run shuffler has no tutorial levels");
            return {};
        }
        if (data.LevelIndex >= static_cast<int>(tutorial.size()) || data.LevelIndex < 0) {
            VirelLog::Error("Run shuffler tried to get Level " + std::to_string(data.LevelIndex) +
                            " from Chapter 0. It doesn't exists. Getting last level in chapter");
            data.LevelIndex = static_cast<int>(tutorial.size()) - 1;
        }
        return tutorial[static_cast<std::size_t>(data.LevelIndex)].Scene;
    }
    const RunBucket* bucket = GetBucket(data.ChapterIndex, data.LevelIndex);
    if (bucket == nullptr) {
        VirelLog::Error("Run shuffler has no level slot " + std::to_string(data.LevelIndex) + " in chapter " +
                        std::to_string(data.ChapterIndex));
        return {};
    }
    if (data.BucketIndex >= 0 && data.BucketIndex < static_cast<int>(bucket->BucketList.size())) {
        return bucket->BucketList[static_cast<std::size_t>(data.BucketIndex)];
    }
    InvalidateCurrentBucket();
    data.BucketIndex = 0;
    return bucket->BucketList.front();
}

void RunShuffler::GetCurrentBucketIntroTitles(std::string& title, std::string& subtitle) const {
    const RunShufflerSave& data = Data();
    title.clear();
    subtitle.clear();
    if (data.ChapterIndex == 0) {
        const auto& tutorial = Config().Chapter0SceneInfos();
        if (data.LevelIndex >= 0 && data.LevelIndex < static_cast<int>(tutorial.size())) {
            title = tutorial[static_cast<std::size_t>(data.LevelIndex)].IntroTitle;
            subtitle = tutorial[static_cast<std::size_t>(data.LevelIndex)].IntroSubtitle;
        }
        return;
    }
    if (const RunBucket* bucket = GetBucket(data.ChapterIndex, data.LevelIndex)) {
        title = bucket->IntroTitle;
        subtitle = bucket->IntroSubtitle;
    }
}

bool RunShuffler::HasReachedEndOfGame() const {
    const RunShufflerSave& data = Data();
    if (data.ChapterIndex == 0) {
        return false;
    }
    const RunBucket* bucket = GetBucket(data.ChapterIndex, data.LevelIndex);
    const std::vector<const RunBucket*> all = Config().GetAllBuckets();
    return bucket != nullptr && !all.empty() && all.back() == bucket;
}

} // namespace virel
