#pragma once
// The base experience of a won story match in each chapter. Designer data in
// data/runs/RunXPSettings.json:
//     {"ChapterOneBase": 20, "ChapterTwoBase": 30, ..., "ChapterSevenBase": 80}
// A field that is missing or not a whole number of 0 or more is logged and its
// chapter gives no experience.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/Json.h"

namespace virel {

class RunXPSettings {
public:
    static constexpr const char* kDefaultAsset = "runs/RunXPSettings";
    static constexpr std::array<const char*, 7> kFieldNames = {
        "ChapterOneBase", "ChapterTwoBase", "ChapterThreeBase", "ChapterFourBase",
        "ChapterFiveBase", "ChapterSixBase", "ChapterSevenBase"};

    // Never null; what cannot be read is logged and left out.
    static std::shared_ptr<RunXPSettings> Load(std::string_view assetName = kDefaultAsset);
    static std::shared_ptr<RunXPSettings> FromJson(const engine::Json& document, const std::string& source);

    // Chapters 1 to 7; 0 for any other.
    int BaseForChapter(int chapter) const;

    int ChapterOneBase() const { return _bases[0]; }
    int ChapterTwoBase() const { return _bases[1]; }
    int ChapterThreeBase() const { return _bases[2]; }
    int ChapterFourBase() const { return _bases[3]; }
    int ChapterFiveBase() const { return _bases[4]; }
    int ChapterSixBase() const { return _bases[5]; }
    int ChapterSevenBase() const { return _bases[6]; }

private:
    std::array<int, 7> _bases{};
};

} // namespace virel
