#include "game/Core/BoardItems/BoardFieldIO.h"

#include <limits>

#include "engine/core/Debug.h"

namespace virel {

namespace {

void Report(engine::Archive& archive, const std::string& message, std::vector<std::string>* problems) {
    const std::string line = archive.context() + ": " + message;
    engine::Debug::LogError(line);
    if (problems != nullptr) {
        problems->push_back(message);
    }
}

const engine::Json* FindField(engine::Archive& archive, const char* name) {
    const engine::Json* in = archive.input();
    if (in == nullptr || !in->is_object()) {
        return nullptr;
    }
    auto it = in->find(name);
    return it == in->end() ? nullptr : &*it;
}

bool ReadFloats(const engine::Json& json, float* out, std::size_t count) {
    if (!json.is_array() || json.size() != count) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!json[i].is_number()) {
            return false;
        }
        out[i] = json[i].get<float>();
    }
    return true;
}

bool ReadPoint(const engine::Json& json, glm::vec3& out) {
    float v[3];
    if (!ReadFloats(json, v, 3)) {
        return false;
    }
    out = glm::vec3(v[0], v[1], v[2]);
    return true;
}

engine::Json PointJson(const glm::vec3& p) { return engine::Json::array({p.x, p.y, p.z}); }

} // namespace

bool BoardFieldIO::ReadTile(const engine::Json& json, TilePos& out) {
    if (!json.is_array() || json.size() != 2) {
        return false;
    }
    const std::optional<int> x = engine::JsonInteger<int>(json[0]);
    const std::optional<int> y = engine::JsonInteger<int>(json[1]);
    if (!x || !y) {
        return false;
    }
    out = TilePos(*x, *y);
    return true;
}

engine::Json BoardFieldIO::TileJson(const TilePos& tile) { return engine::Json::array({tile.x, tile.y}); }

engine::Json BoardFieldIO::TileListJson(const std::vector<TilePos>& tiles) {
    engine::Json list = engine::Json::array();
    for (const TilePos& tile : tiles) {
        list.push_back(TileJson(tile));
    }
    return list;
}

void BoardFieldIO::Tile(engine::Archive& archive, const char* name, TilePos& value, std::vector<std::string>* problems) {
    if (archive.IsWriting()) {
        (*archive.output())[name] = TileJson(value);
        return;
    }
    const engine::Json* field = FindField(archive, name);
    if (field == nullptr) {
        return;
    }
    TilePos parsed;
    if (!ReadTile(*field, parsed)) {
        Report(archive, std::string("field '") + name + "' is not a tile [x, y] of integers", problems);
        return;
    }
    value = parsed;
}

void BoardFieldIO::TileList(engine::Archive& archive, const char* name, std::vector<TilePos>& value,
                            std::vector<std::string>* problems) {
    if (archive.IsWriting()) {
        (*archive.output())[name] = TileListJson(value);
        return;
    }
    const engine::Json* field = FindField(archive, name);
    if (field == nullptr) {
        return;
    }
    if (field->is_null()) {
        value.clear();
        return;
    }
    if (!field->is_array()) {
        Report(archive, std::string("field '") + name + "' is not a list of tiles", problems);
        return;
    }
    std::vector<TilePos> parsed;
    parsed.reserve(field->size());
    for (std::size_t i = 0; i < field->size(); ++i) {
        TilePos tile;
        if (!ReadTile((*field)[i], tile)) {
            Report(archive, std::string("field '") + name + "' entry " + std::to_string(i) +
                                " is not a tile [x, y] of integers",
                   problems);
            return;
        }
        parsed.push_back(tile);
    }
    value = std::move(parsed);
}

void BoardFieldIO::Point(engine::Archive& archive, const char* name, glm::vec3& value,
                         std::vector<std::string>* problems) {
    if (archive.IsWriting()) {
        (*archive.output())[name] = PointJson(value);
        return;
    }
    const engine::Json* field = FindField(archive, name);
    if (field == nullptr) {
        return;
    }
    glm::vec3 parsed;
    if (!ReadPoint(*field, parsed)) {
        Report(archive, std::string("field '") + name + "' is not a point [x, y, z]", problems);
        return;
    }
    value = parsed;
}

void BoardFieldIO::PointList(engine::Archive& archive, const char* name, std::vector<glm::vec3>& value,
                             std::vector<std::string>* problems) {
    if (archive.IsWriting()) {
        engine::Json list = engine::Json::array();
        for (const glm::vec3& p : value) {
            list.push_back(PointJson(p));
        }
        (*archive.output())[name] = std::move(list);
        return;
    }
    const engine::Json* field = FindField(archive, name);
    if (field == nullptr) {
        return;
    }
    if (!field->is_array()) {
        Report(archive, std::string("field '") + name + "' is not a list of points", problems);
        return;
    }
    std::vector<glm::vec3> parsed;
    parsed.reserve(field->size());
    for (std::size_t i = 0; i < field->size(); ++i) {
        glm::vec3 p;
        if (!ReadPoint((*field)[i], p)) {
            Report(archive, std::string("field '") + name + "' entry " + std::to_string(i) + " is not a point [x, y, z]",
                   problems);
            return;
        }
        parsed.push_back(p);
    }
    value = std::move(parsed);
}

} // namespace virel
