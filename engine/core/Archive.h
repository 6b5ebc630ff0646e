#pragma once
// Reads and writes a component's designer fields. Reading keeps a field's
// default when its key is absent; a value of the wrong type or out of the
// field's range is a logged error naming the file and the field, and the
// default stays.
#include <string>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/io/Json.h"

namespace engine {

class Archive {
public:
    // The archive reads `fields` in place: keep it alive while the archive is used.
    static Archive Reader(const Json& fields, std::string context) { return Archive(&fields, nullptr, std::move(context)); }
    static Archive Reader(const Json&& fields, std::string context) = delete;
    static Archive Writer(Json& out) { return Archive(nullptr, &out, std::string()); }

    bool IsReading() const { return _in != nullptr; }
    bool IsWriting() const { return _out != nullptr; }
    const std::string& context() const { return _context; }
    // The raw fields being read (null when writing); for fields with custom shapes.
    const Json* input() const { return _in; }
    Json* output() const { return _out; }
    int errorCount() const { return _errors; }

    template <typename T>
    void Field(const char* name, T& value) {
        if (_out) {
            (*_out)[name] = value;
            return;
        }
        if (!_in || !_in->is_object()) {
            return;
        }
        auto it = _in->find(name);
        if (it == _in->end()) {
            return;
        }
        // One reader for every field: numbers are range-checked (no fraction, boolean or wide
        // value reaches an int), and a value that does not fit keeps the default.
        JsonErrorSink sink;
        JsonErrorScope scope(sink);
        json_detail::ReadContext readContext(&sink);
        {
            json_detail::PathGuard guard(readContext, std::string_view(name));
            json_detail::Read(*it, value, readContext);
        }
        if (!sink.empty()) {
            _errors += static_cast<int>(sink.count());
            Debug::LogError(_context + ": field '" + name + "' cannot be used (" + sink.Describe() +
                            "); the default is kept");
        }
    }

private:
    Archive(const Json* in, Json* out, std::string context) : _in(in), _out(out), _context(std::move(context)) {}
    const Json* _in;
    Json* _out;
    std::string _context;
    int _errors = 0;
};

} // namespace engine
