#pragma once
// The gameplay settings' enumerations, stored in the save record as their numbers.
// In StartWithBall and StartMatchWithHPTile, On is 0.
namespace virel {

enum class CameraControlType : int { Default = 0, Buttons = 1 };
enum class ThrowControlType : int { Default = 0, Buttons = 1 };
enum class QuipTextSpeedType : int { Default = 0, ReduceSpeed = 1 };
// The colour-blind palette of the two teams.
enum class ColorPreset : int { Default = 0, Preset1 = 1, Preset2 = 2 };
// The side of the screen the cancel-throw zone sits on.
enum class ThrowButtonLocation : int { Left = 0, Right = 1 };
enum class UIScale : int { NotSet = 0, Large = 1, Small = 2 };
// The game's constants keep the choice of the sensitive dialogue line.
namespace VirelConstants {
enum class ZorDialogueOptions : int { NotSeenZorDialogueOptions = 0, UseAlternativeZorLine = 1, UseOriginalZorLine = 2 };
} // namespace VirelConstants
using VirelConstants::ZorDialogueOptions;
enum class LastStandType : int { None = 0, FinalPawn = 1 };
enum class AccuracyType : int { Normal = 0, Easy = 1 };
enum class StartWithBall : int { On = 0, Off = 1 };
enum class StartMatchWithHPTile : int { On = 0, Off = 1 };

} // namespace virel
