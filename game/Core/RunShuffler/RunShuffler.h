#pragma once
// Reads and moves the run cursor kept in the save record and answers which
// scene the cursor's level plays. Each story slot has a shuffle bag in the
// record, so its variants come round in turn, across runs too. Bags are
// shuffled from the record's own random state, so a run seeded alike plays
// alike and a reloaded record continues the same sequence.
#include <memory>
#include <string>

#include "game/Core/RunShuffler/RunShuffleConfig.h"
#include "game/Core/RunShuffler/RunShufflerSave.h"

namespace virel {

class RunShuffler {
public:
    static int GetBucketHash(int chapter, int level) { return chapter * 100 + level; }

    void SetConfig(std::shared_ptr<const RunShuffleConfig> config) { _runShuffleConfig = std::move(config); }
    // Never null: an empty configuration until one is set.
    const RunShuffleConfig& Config() const;

    int GetCurrentChapterIndex() const;
    int GetCurrentLevelIndex() const;
    int GetCurrentBucketIndex() const;

    void StartNewRun();
    void StartRunAtChapter(int chapterIndex);
    void OnJumpToLevel(int chapterIndex, int levelIndex, int bucketIndex);
    void ProgressToNextLevel();
    // Corrects a stale or out-of-range cursor in place (logged), without a write.
    std::string GetCurrentLevelName();
    void GetCurrentBucketIntroTitles(std::string& title, std::string& subtitle) const;
    bool HasReachedEndOfGame() const;
    int GetNextLevelChapterIndex(int chapterIndex, int levelIndex) const;
    // Null when the chapter has no such slot.
    const RunBucket* GetBucket(int chapterIndex, int levelIndex) const;
    // A draw from the cursor slot's bag; 0 for a slot that does not exist.
    int GetNextBucketIndex();
    void InvalidateCurrentBucket();

private:
    // The cursor of the loaded record; the save manager's scratch cursor without one.
    RunShufflerSave& Data() const;
    BucketSave& CurrentBag();
    void Store();

    std::shared_ptr<const RunShuffleConfig> _runShuffleConfig;
};

} // namespace virel
