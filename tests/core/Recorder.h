#pragma once
// A component that writes every hook it hears into a shared journal.
#include <string>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace vtest {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
    void Clear() { lines.clear(); }
    // The position of a line, or -1.
    int IndexOf(const std::string& line) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == line) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    int Count(const std::string& line) const {
        int count = 0;
        for (const auto& l : lines) {
            count += l == line ? 1 : 0;
        }
        return count;
    }
};

Journal& SharedJournal();

class HookRecorder : public engine::Component {
public:
    explicit HookRecorder(std::string name = "rec") : label(std::move(name)) {}
    std::string label;
    int priority = 0;
    float speed = 1.5f;
    std::vector<int> values;

    void Serialize(engine::Archive& ar) override {
        ar.Field("label", label);
        ar.Field("priority", priority);
        ar.Field("speed", speed);
        ar.Field("values", values);
    }
    int CreationPriority() const override { return priority; }

    void Awake() override { SharedJournal().Add(label + ".Awake"); }
    void OnEnable() override { SharedJournal().Add(label + ".OnEnable"); }
    void Start() override { SharedJournal().Add(label + ".Start"); }
    void Update() override { SharedJournal().Add(label + ".Update"); }
    void LateUpdate() override { SharedJournal().Add(label + ".LateUpdate"); }
    void FixedUpdate() override { SharedJournal().Add(label + ".FixedUpdate"); }
    void OnDisable() override { SharedJournal().Add(label + ".OnDisable"); }
    void OnDestroy() override { SharedJournal().Add(label + ".OnDestroy"); }
};

} // namespace vtest
