#include "game/Core/Character/DefinitionReader.h"

#include <utility>

namespace virel {

DefinitionReader::DefinitionReader(const engine::Json& document, std::string path)
    : _document(document), _path(std::move(path)) {
    if (!_document.is_object()) {
        Problem("expected an object");
    }
}

const engine::Json* DefinitionReader::Take(const char* key) {
    if (!_document.is_object()) {
        return nullptr;
    }
    _read.insert(key);
    const auto it = _document.find(key);
    return it == _document.end() ? nullptr : &*it;
}

void DefinitionReader::RejectUnreadKeys() {
    if (!_document.is_object()) {
        return;
    }
    for (const auto& [key, value] : _document.items()) {
        if (_read.find(key) == _read.end()) {
            Problem("unknown field '" + key + "'");
        }
    }
}

void DefinitionReader::Problem(std::string message) {
    _problems.push_back(_path.empty() ? std::move(message) : _path + ": " + message);
}

void DefinitionReader::Absorb(const DefinitionReader& nested) {
    _problems.insert(_problems.end(), nested._problems.begin(), nested._problems.end());
}

std::string DefinitionReader::Describe() const {
    std::string text;
    for (const std::string& problem : _problems) {
        if (!text.empty()) {
            text += "; ";
        }
        text += problem;
    }
    return text;
}

} // namespace virel
