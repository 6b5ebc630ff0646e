#pragma once
// One level slot of a story chapter: interchangeable map scenes, one of which
// is played, and the intro texts shown when the level starts.
#include <string>
#include <vector>

namespace virel {

struct RunBucket {
    std::vector<std::string> BucketList;
    std::string IntroTitle;
    std::string IntroSubtitle;
};

} // namespace virel
