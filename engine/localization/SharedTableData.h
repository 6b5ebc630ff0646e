#pragma once
// What a string table shares across its languages: its keys and each key's
// metadata (a list of comments), from data/localization/<Table>.shared.json:
// {"KeyA": {"metadata": ["first comment", ...]}, "KeyB": {}}. Without that file
// the keys are those of the default locale's table and no key has metadata.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SharedTableData {
public:
    // Never null; a malformed file is logged and read as far as it goes.
    static std::shared_ptr<const SharedTableData> Load(std::string_view table);

    bool Contains(std::string_view key) const { return _metadata.find(key) != _metadata.end(); }
    // The key's comments in order; null for a key without metadata or an unknown key.
    const std::vector<std::string>* Metadata(std::string_view key) const;

private:
    std::map<std::string, std::vector<std::string>, std::less<>> _metadata;
};

} // namespace engine
