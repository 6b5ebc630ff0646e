#include "engine/render/RuntimeTextures.h"

#include <map>

namespace engine {

namespace {

struct Entry {
    Image image;
    std::uint64_t revision = 0;
};

std::map<std::string, Entry, std::less<>>& Pictures() {
    static std::map<std::string, Entry, std::less<>> pictures;
    return pictures;
}

std::uint64_t& NextRevision() {
    static std::uint64_t revision = 1;
    return revision;
}

} // namespace

void RuntimeTextures::Set(const std::string& name, Image image) {
    Pictures()[name] = Entry{std::move(image), NextRevision()++};
}

void RuntimeTextures::Remove(const std::string& name) { Pictures().erase(name); }

const Image* RuntimeTextures::Find(std::string_view name, std::uint64_t* revision) {
    auto it = Pictures().find(name);
    if (it == Pictures().end()) {
        return nullptr;
    }
    if (revision != nullptr) {
        *revision = it->second.revision;
    }
    return &it->second.image;
}

} // namespace engine
