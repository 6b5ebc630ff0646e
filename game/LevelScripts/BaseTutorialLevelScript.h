#pragma once
// The level script of the levels that teach: never resumed in the middle (no part
// index saved, no in-match snapshots), with a pawn spawn that may show an effect,
// the end-of-stage report, and the three shapes of step the lessons are written
// with: an announcement (OK button, input held back), a lesson (the text while the
// player does what it asks, then a tick) and a grace step (the text only when the
// player has not done it within a grace time).
//
// A step never waits for what cannot happen on its board: a step whose pawn is
// missing is logged and skipped, so a stage always has a way on.
//
// Designer fields: "_spawnEffect" (object template name, may be empty).
#include <string>

#include "engine/localization/LocalizedString.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/LevelScripts/BaseLevelScript.h"

namespace virel {

class BaseTutorialLevelScript : public BaseLevelScript {
public:
    bool SaveGameEnabled() const override { return false; }

    PawnHandler* SpawnCharacter(CharacterTypes character, TilePos tile, Team team, int level);
    PawnHandler* SpawnCharacter(const CharacterWithTile& characterWithTile, Team team, int level);
    static void SendEndOfTutorialAnalytics(int tutorialId);

    void Serialize(engine::Archive& archive) override;

protected:
    // The text of a designer string ("" for an empty reference).
    static std::string TextOf(const engine::LocalizedString& text);
    // Reads {"Type": "DummyOneHP", "MapPos": [x, y]}; a bad record is logged and the default kept.
    static void ReadCharacterWithTile(engine::Archive& archive, const char* name, CharacterWithTile& out);
    // A list of such records; a bad one is logged and left out, a field that is no list logged and ignored.
    static void ReadCharacterWithTiles(engine::Archive& archive, const char* name, std::vector<CharacterWithTile>& out);
    static void ReadTile(engine::Archive& archive, const char* name, TilePos& out);
    static void ReadTiles(engine::Archive& archive, const char* name, std::vector<TilePos>& out);
    static void ReadText(engine::Archive& archive, const char* name, engine::LocalizedString& out);

    // Back to the match's interface, where there is one.
    static void ShowHud();
    engine::Routine Announcement(std::string text);
    // Null flag: nothing to wait for (logged by whoever made it), the step is skipped.
    engine::Routine Lesson(FlagPtr flag, std::string text);
    engine::Routine GraceStep(FlagPtr flag, float graceSeconds, std::string text);
    // A lesson on one of the heroine's own abilities: the profile text until its description has been
    // read (skipped without a profile screen), the task text until `waitForUse` sees her use it (no
    // wait when she is gone or lacks it), then the closing text until the win.
    engine::Routine HeroineAbilityLesson(engine::Ref<PawnHandler> heroine, std::string profileText, std::string taskText,
                                         std::string doneText,
                                         std::optional<engine::Routine> (BaseLevelScript::*waitForUse)(PawnHandler*));
    // Shows the dialogue of a key and waits for its end.
    engine::Routine Dialogue(const std::string& key);
    // The pawn's flag, or null (logged) when the pawn is missing.
    FlagPtr SafeFlag(PawnHandler* pawn, FlagPtr (BaseLevelScript::*make)(PawnHandler*), const char* what);
    // Every tile a free pawn could stand on is taken or blocked: the first free one near `wanted`.
    static TilePos FreeTileNear(TilePos wanted);
    static bool IsTileFree(TilePos tile);
    // A pawn asked to pick a ball up needs one to walk to: when it holds none and none rests on the
    // board, one is placed beside it (logged).
    static void EnsureBallFor(PawnHandler* pawn);
    // Raised when the character profile screen is shown; null when the interface has no such screen,
    // so a step asking the player to open it is skipped.
    FlagPtr FlagProfileShown();

private:
    std::string _spawnEffect;
};

} // namespace virel
