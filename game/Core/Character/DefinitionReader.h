#pragma once
// Reads one designer document field by field and collects every problem
// (wrong types, unknown enumeration values, unknown keys) instead of stopping
// at the first, so that one error line can name them all.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/io/Json.h"

namespace virel {

class DefinitionReader {
public:
    // `path` prefixes the problems ("LevelRewards[2]"); empty for a document's root.
    DefinitionReader(const engine::Json& document, std::string path);

    bool IsObject() const { return _document.is_object(); }

    // The value under key, marked as read; null when absent.
    const engine::Json* Take(const char* key);

    // Absent keys keep the field's value; a value that does not fit is a problem.
    template <typename T>
    void Field(const char* key, T& field) {
        const engine::Json* value = Take(key);
        if (value == nullptr) {
            return;
        }
        T read = field;
        std::string error;
        if (engine::FromJsonValueOverwrite(*value, read, &error)) {
            field = std::move(read);
        } else {
            Problem(std::string(key) + ": " + error);
        }
    }

    // An enumeration written as its name or as its number.
    template <typename E, typename Parse, typename IsValid>
    void EnumField(const char* key, E& field, Parse parse, IsValid isValid) {
        static_assert(std::is_enum_v<E>);
        const engine::Json* value = Take(key);
        if (value == nullptr) {
            return;
        }
        if (value->is_string()) {
            const std::string& name = value->get_ref<const std::string&>();
            if (std::optional<E> parsed = parse(name)) {
                field = *parsed;
            } else {
                Problem(std::string(key) + ": unknown name '" + name + "'");
            }
            return;
        }
        if (value->is_number_integer()) {
            const std::optional<int> number = engine::JsonInteger<int>(*value);
            if (number && isValid(*number)) {
                field = static_cast<E>(*number);
            } else {
                Problem(std::string(key) + ": unknown value " + value->dump());
            }
            return;
        }
        Problem(std::string(key) + ": expected a name or a number");
    }

    // Every key of the object that no Field or Take asked for is a problem (a misspelt field
    // would otherwise keep its default without a word).
    void RejectUnreadKeys();
    void Problem(std::string message);
    // Takes over the problems of a reader of a nested part.
    void Absorb(const DefinitionReader& nested);

    bool ok() const { return _problems.empty(); }
    const std::vector<std::string>& problems() const { return _problems; }
    // The problems joined by "; ".
    std::string Describe() const;

private:
    const engine::Json& _document;
    std::string _path;
    std::set<std::string, std::less<>> _read;
    std::vector<std::string> _problems;
};

} // namespace virel
