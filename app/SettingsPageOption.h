#pragma once
// The --settings option: once the interface is up, the settings screen (the
// pause menu in a match) opens on the named page, for looking at it and for
// the documentation's pictures.
#include <optional>
#include <string>
#include <vector>

namespace app {

// The page names the option takes: main, audio, video, gameplay, languages, savedata, studio.
const std::vector<std::string>& SettingsPageNames();
// The page's panel type; none for a name that is not a page.
std::optional<int> SettingsPageType(const std::string& name);

// Opens the page when the interface exists and has not shown it yet; true once done.
bool OpenSettingsPage(const std::string& name);

} // namespace app
