#pragma once
// The map overview's title lines (chapter and encounter). Each time the widget
// is enabled it waits for the run, writes the titles, holds them for a while and
// fades the whole widget away, then switches its object off.
//
// Designer fields: "_fadeOutDelay" (seconds, 4), "_fadeOutDuration" (seconds, 2).
// The two texts and the group are found or made under its object when it wakes.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class CanvasGroup;
}

namespace virel {

class VirelText;

class MatchTitleWidget : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;

    VirelText* ChapterTitle() const { return _chapterTitle.get(); }
    VirelText* EncounterTitle() const { return _encounterTitle.get(); }
    engine::ui::CanvasGroup* Group() const { return _group.get(); }
    float FadeOutDelay() const { return _fadeOutDelay; }
    float FadeOutDuration() const { return _fadeOutDuration; }

private:
    engine::Routine ShowTitles();

    engine::Ref<VirelText> _chapterTitle;
    engine::Ref<VirelText> _encounterTitle;
    engine::Ref<engine::ui::CanvasGroup> _group;
    float _fadeOutDelay = 4.0f;
    float _fadeOutDuration = 2.0f;
    engine::Coroutine _routine;
};

} // namespace virel
