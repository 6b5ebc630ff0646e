#pragma once
// The middleware's per-object sound emitter: one per object, added on first
// use. It holds the switches and parameters set on its object.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

class AudioEmitter final : public Component {
public:
    // The object's emitter, added when it has none; null (logged) for a missing object.
    static AudioEmitter* GetOrAdd(GameObject* object);

    // Whether reverb zones affect this emitter (a designer field; the device backend reads it).
    bool environmentAware() const { return _environmentAware; }
    void SetEnvironmentAware(bool aware) { _environmentAware = aware; }

    const std::map<std::string, std::string, std::less<>>& switches() const { return _switches; }
    std::string GetSwitch(std::string_view group) const;
    std::optional<float> GetParameter(std::string_view name) const;

    void Serialize(Archive& archive) override;
    void OnDestroy() override;

private:
    friend class Audio;
    std::map<std::string, std::string, std::less<>> _switches;
    std::map<std::string, float, std::less<>> _parameters;
    bool _environmentAware = true;
};

} // namespace engine
