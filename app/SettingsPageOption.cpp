/*
 * Ties the page names of the command line to panel types and opens the chosen panel. One table,
 * Pages, feeds both the name list and the lookup, so those two cannot drift apart.
 * OpenSettingsPage is made to be called again after each frame until it returns true.
 */
#include "app/SettingsPageOption.h"

#include <utility>

#include "game/Core/Managers/MatchManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Settings/UIPanelController.h"
#include "kestrel/core/Service.h"

namespace app {

namespace {
using Type = virel::SettingsPanel::PanelType;
// Built on the first call; its order is the order SettingsPageNames returns.
const std::vector<std::pair<std::string, Type>>& Pages() {
    static const std::vector<std::pair<std::string, Type>> pages = {
        {"main", Type::Main},           {"audio", Type::Audio},       {"video", Type::Video},
        {"gameplay", Type::GamePlay},   {"languages", Type::Languages}, {"savedata", Type::SaveData},
        {"studio", Type::KibraGames},   {"controller", Type::ControllerDiagram}};
    return pages;
}
} // namespace

const std::vector<std::string>& SettingsPageNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, type] : Pages()) {
            out.push_back(name);
        }
        return out;
    }();
    return names;
}

// The match is exact, including case. The type travels as an int, so the header needs no game
// header, and OpenSettingsPage casts it back.
std::optional<int> SettingsPageType(const std::string& name) {
    for (const auto& [page, type] : Pages()) {
        if (page == name) {
            return static_cast<int>(type);
        }
    }
    return std::nullopt;
}

// False can mean "not yet" as well as an unknown name: the canvas manager may not exist, or the
// match may not have reached its Match state.
bool OpenSettingsPage(const std::string& name) {
    const std::optional<int> type = SettingsPageType(name);
    if (!type || !kestrel::Service<virel::CanvasManager>::IsValid()) {
        return false;
    }
    virel::CanvasManager* canvases = kestrel::Service<virel::CanvasManager>::Instance();
    const bool inMatch = kestrel::Service<virel::MatchManager>::IsValid();
    if (inMatch && kestrel::Service<virel::MatchManager>::Instance()->CurrentState() != virel::MatchManager::State::Match) {
        return false;  // the pause menu belongs to a started match
    }
    if (inMatch) {
        canvases->ShowPauseMenu();
    } else {
        canvases->ShowFullSettings();
    }
    // The cast gives null when there is no current screen or it is of another kind; the caller can
    // then try again.
    if (auto* screen = dynamic_cast<virel::UIPanelController*>(canvases->CurrentScreenCanvas())) {
        screen->ShowPanel(static_cast<virel::SettingsPanel::PanelType>(*type));
        return true;
    }
    return false;
}

} // namespace app
