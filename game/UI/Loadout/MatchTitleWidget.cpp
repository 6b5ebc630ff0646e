/*
 * Plays the title lines as a single coroutine that OnEnable starts and that relies on the labels
 * and group Awake has put in place. The coroutine blanks the panel, polls once a frame for the run
 * service, then takes either the titles the run supplies or numbered texts from the string table.
 * Two countdowns follow, and the object is switched off at the end, so a later activation reaches
 * OnEnable again and replays the sequence.
 */
#include "game/UI/Loadout/MatchTitleWidget.h"

#include <algorithm>
#include <string>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/MetaGame/RunManager.h"
#include "game/UI/Lobby/LobbyWidgets.h"
#include "game/UI/Localisation/LocalisationUtils.h"
#include "game/UI/Localisation/VirelText.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MatchTitleWidget);

void MatchTitleWidget::Serialize(engine::Archive& archive) {
    archive.Field("_fadeOutDelay", _fadeOutDelay);
    archive.Field("_fadeOutDuration", _fadeOutDuration);
}

void MatchTitleWidget::Awake() {
    // Only references that are still unset are filled, so ones assigned before waking are kept.
    if (!_group) {
        _group = gameObject()->GetComponent<engine::ui::CanvasGroup>();
        if (!_group) {
            _group = gameObject()->AddComponent<engine::ui::CanvasGroup>();
        }
    }
    if (!_chapterTitle) {
        _chapterTitle = lobbyui::MakeLabel(
            "ChapterTitle", lobbyui::MakeRect("ChapterRow", transform(), {0.5f, 1.0f}, {0.0f, -32.0f}, {620.0f, 50.0f})->transform(), 34.0f);
    }
    if (!_encounterTitle) {
        _encounterTitle = lobbyui::MakeLabel(
            "EncounterTitle", lobbyui::MakeRect("EncounterRow", transform(), {0.5f, 0.0f}, {0.0f, 28.0f}, {620.0f, 40.0f})->transform(), 26.0f);
    }
}

void MatchTitleWidget::OnEnable() {
    // A routine left over from an earlier enable would keep writing the alpha beside the new one
    // and switch the object off under it.
    if (_routine.IsRunning()) {
        StopCoroutine(_routine);
    }
    _routine = StartCoroutine(ShowTitles());
}

engine::Routine MatchTitleWidget::ShowTitles() {
    // Hidden until the titles are known: a match started outside a run has none, and an empty panel is noise.
    _group->SetAlpha(0.0f);
    _chapterTitle->SetText("");
    _encounterTitle->SetText("");
    // There is no time limit here: without a run service the panel simply stays at alpha zero.
    while (!kestrel::Service<RunManager>::IsValid()) {
        co_await engine::NextFrame{};
    }
    RunManager* run = kestrel::Service<RunManager>::Instance();
    std::string title;
    std::string subtitle;
    run->GetCurrentBucketIntroTitles(title, subtitle);
    // An empty title alone selects the numbered texts; a subtitle that came without a title is
    // ignored.
    if (title.empty()) {
        const int chapter = run->CurrentChapterIndex();
        auto text = [](const char* key) { return engine::LocalizationSettings::GetLocalizedString("MenusTable", key); };
        _chapterTitle->SetText(chapter <= 0 ? text("prologue_title")
                                            : LocalisationUtils::FormatString(text("chapter_title"), {std::to_string(chapter)}));
        // The level index counts from zero, so index 0 is shown as encounter 1.
        _encounterTitle->SetText(
            LocalisationUtils::FormatString(text("encounter_title"), {std::to_string(run->CurrentLevelIndex() + 1)}));
        // An earlier pass with an empty subtitle may have left this object switched off.
        _encounterTitle->gameObject()->SetActive(true);
    } else {
        _chapterTitle->SetText(title);
        _encounterTitle->SetText(subtitle);
        _encounterTitle->gameObject()->SetActive(!subtitle.empty());
    }
    _group->SetAlpha(1.0f);
    float delay = _fadeOutDelay;
    while (delay > 0.0f) {
        co_await engine::NextFrame{};
        delay -= engine::Time::deltaTime();
    }
    float remaining = _fadeOutDuration;
    while (remaining > 0.0f) {
        co_await engine::NextFrame{};
        remaining -= engine::Time::deltaTime();
        // With a duration of 2 and 0.5 seconds remaining the alpha is 0.25. The clamp covers the
        // last step, where the remainder drops below zero.
        _group->SetAlpha(_fadeOutDuration > 0.0f ? std::clamp(remaining / _fadeOutDuration, 0.0f, 1.0f) : 0.0f);
    }
    // This also hides the panel when the duration is zero or less and the fade loop never runs.
    _group->SetAlpha(0.0f);
    gameObject()->SetActive(false);
}

} // namespace virel
