#pragma once
// Links that open the game: the one it was opened with (empty without) and those that
// come while it runs, raised on the main thread.
#include <string>

#include "engine/core/Event.h"

namespace engine {

class DeepLinks {
public:
    static const std::string& OpeningUrl();
    static void SetOpeningUrl(std::string url);
    static Event<const std::string&>& OnDeepLinkActivated();
    // A link came while the game runs.
    static void Activate(const std::string& url);
};

} // namespace engine
