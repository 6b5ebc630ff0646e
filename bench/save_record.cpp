// The save record of a long run (every character, every unlock, a match in
// progress with its undo list) turned into its text and written to save slot 0:
// the text alone, the slot's file written without its fsyncs, and the whole
// durable slot write with its fsyncs and upload queueing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "game/MetaGame/SaveData.h"
#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudDeviceInfo.h"
#include "kestrel/cloud/CloudMetadata.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/ISaveSlotSystem.h"
#include "kestrel/cloud/OfflineConfig.h"
#include "kestrel/cloud/SyncFileWriter.h"

#include "bench/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace virel;

using SaveFolder = bench::TemporaryFolder;

BoardManager::SnapShotData MatchBoard(int turn) {
    BoardManager::SnapShotData board;
    const CharacterTypes pawns[] = {CharacterTypes::Virel, CharacterTypes::Lu,        CharacterTypes::Jayce,
                                    CharacterTypes::KidPub, CharacterTypes::RaverPub, CharacterTypes::BigShotPub};
    for (int i = 0; i < 6; ++i) {
        BoardManager::PawnData pawn;
        pawn.PawnInstanceID = 1000 + i;
        pawn.CharacterType = pawns[i];
        pawn.Team = i < 3 ? Team::Team1 : Team::Team2;
        pawn.HP = 3;
        pawn.MaxHP = 4;
        pawn.AP = 2;
        pawn.Level = 5;
        pawn.MapPos = {i, (i * 3 + turn) % 8};
        pawn.ActiveBuffsFlag = 2;
        board.PawnData.push_back(pawn);
    }
    board.StaticBallPos = {{7, 7}, {0, 7}};
    board.HealingTilePos = {{4, 4}};
    board.AIRandomState = {turn, 2, 3, 4};
    return board;
}

SaveData LongRun() {
    SaveData record;
    record.RunExists = true;
    record.InMatchSaveExists = true;
    for (int value = 1; value < 64; ++value) {
        if (IsNamedCharacterType(value)) {
            record.Roster.push_back(static_cast<CharacterTypes>(value));
            record.RecruitsFromChallenges.push_back(static_cast<CharacterTypes>(value));
        }
    }
    for (int value = 0; value < 64; ++value) {
        if (IsNamedCharacterType(value)) {
            record.TeamXP.push_back({static_cast<CharacterTypes>(value), 123456 + value});
        }
    }
    record.Lineup = {CharacterTypes::Virel, CharacterTypes::Lu, CharacterTypes::Jayce};
    for (int value = 0; value < 64; ++value) {
        if (!IsNamedAbilityType(value)) {
            continue;
        }
        const auto ability = static_cast<AbilityTypes>(value);
        for (auto* list : {&record.AcquiredVirelAbilities, &record.UnlockedVirelAbilities, &record.AbilitiesSeen,
                           &record.AbilitiesEverAcquired, &record.AbilityNotifications}) {
            list->push_back(ability);
        }
        record.AbilityMasteries.push_back({ability, 250u + static_cast<unsigned>(value)});
    }
    for (MemoriaTypes memoria : AllMemoriaTypes()) {
        for (auto* list : {&record.AcquiredVirelMemoria, &record.UnlockedVirelMemoria, &record.SeenMemoria,
                           &record.MemoriaEverAcquired, &record.MemoriaNotifications}) {
            list->push_back(memoria);
        }
    }
    record.RunShufflerData.ChapterIndex = 7;
    record.RunShufflerData.LevelIndex = 3;
    for (int chapter = 1; chapter <= 7; ++chapter) {
        for (int level = 0; level < 6; ++level) {
            record.RunShufflerData.BucketData.push_back({chapter * 100 + level, {3, 1, 4, 0, 2}});
            record.LevelDialogs.push_back({chapter, level, 2, SaveData::LevelDialogState::Beaten});
        }
        record.Keywords.push_back("CHP_SEEN_" + std::to_string(chapter));
        record.Keywords.push_back("CH_" + std::to_string(chapter) + "_won");
    }
    for (const char* keyword : {"FIRST_LOST", "FTL", "NIGHTMARE_UNLOCK_SEEN", "DIFF_SEEN", "tutorial1", "tutorial2",
                                "tutorial3", "tutorial4", "ShortUsed", "BossSeen_SunBoss", "BossSeen_ZorBoss"}) {
        record.Keywords.push_back(keyword);
    }
    record.SnapShot = MatchBoard(0);
    record.UndoData = BoardManager::SnapShotList{MatchBoard(1), MatchBoard(2), MatchBoard(3)};
    record.QuipSaveJson = std::string(4096, 'q');
    record.RunCount = 57;
    record.FirstVersionPlayed = "0.9.0";
    record.NightmareRunData.emplace();
    record.NightmareRunData->CurrentCharacterHP = {{CharacterTypes::Virel, 3}, {CharacterTypes::Lu, 2}};
    return record;
}

// A headless engine with the offline cloud service in a private folder.
class SlotBench {
public:
    SlotBench() {
        kestrel::CloudDeviceInfo::SetDeviceUniqueIdentifierOverride("bench-device");
        engine::Application::SetPersistentDataPath((_folder.path() / "persistent").string());
        engine::PlayerPrefs::Reload();
        _engine = std::make_unique<engine::Engine>();
        engine::GameObject* object = engine::GameObject::Create("Cloud");
        object->SetActive(false);
        _cloud = object->AddComponent<kestrel::CloudService>();
        auto config = std::make_shared<kestrel::CloudConfig>();
        config->platformConfig = std::make_shared<kestrel::OfflineConfig>();
        _cloud->SetConfig(config);
        object->SetActive(true);
        _engine->RunFrames(1);
    }
    kestrel::ISaveSlotSystem* slots() const { return _cloud->GetSaveSlots(); }
    kestrel::ISaveSlot* slot() const { return slots()->SaveSlots().front().get(); }

private:
    SaveFolder _folder;
    std::unique_ptr<engine::Engine> _engine;
    kestrel::CloudService* _cloud = nullptr;
};

void BM_SaveRecordToText(benchmark::State& state) {
    const SaveData record = LongRun();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = record.ToJson();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["record_bytes"] = static_cast<double>(bytes);
}

void BM_SaveRecordWrittenToItsSlotWithoutFsync(benchmark::State& state) {
    SlotBench bench;
    const SaveData record = LongRun();
    const std::string warm = record.ToJson();
    bench.slots()->Save(bench.slot(), kestrel::Bytes(warm.begin(), warm.end()), 0, nullptr);
    const std::string path = bench.slot()->FirstId()->Path();
    kestrel::CloudMetadataPtr metadata = bench.slot()->FirstId()->Metadata();
    if (path.empty() || !metadata) {
        state.SkipWithError("the slot has no file");
        return;
    }
    for (auto _ : state) {
        const std::string text = record.ToJson();
        const kestrel::Bytes bytes(text.begin(), text.end());
        if (!kestrel::SyncFileWriter::WriteFile(path, metadata.get(), &bytes, kestrel::FileSync::NoSync)) {
            state.SkipWithError("the slot file could not be written");
            break;
        }
    }
}

void BM_SaveRecordWrittenToItsSlotDurably(benchmark::State& state) {
    SlotBench bench;
    const SaveData record = LongRun();
    for (auto _ : state) {
        const std::string text = record.ToJson();
        if (!bench.slots()->Save(bench.slot(), kestrel::Bytes(text.begin(), text.end()), 0, nullptr)) {
            state.SkipWithError("the slot refused the record");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_SaveRecordToText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveRecordWrittenToItsSlotWithoutFsync)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveRecordWrittenToItsSlotDurably)->Unit(benchmark::kMicrosecond);
