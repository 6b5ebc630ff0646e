#include "engine/anim/StateMachineBehaviour.h"

#include <map>

#include "engine/core/Debug.h"

namespace engine {

namespace {

std::map<std::string, StateMachineBehaviour::Factory, std::less<>>& Factories() {
    static std::map<std::string, StateMachineBehaviour::Factory, std::less<>> factories;
    return factories;
}

} // namespace

bool StateMachineBehaviour::Register(const std::string& name, Factory factory) {
    auto& factories = Factories();
    if (factories.count(name) != 0) {
        Debug::LogError("State behaviour type registered twice: " + name);
        return false;
    }
    factories.emplace(name, std::move(factory));
    return true;
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(std::string_view name) {
    auto& factories = Factories();
    auto it = factories.find(name);
    return it == factories.end() ? nullptr : it->second();
}

bool StateMachineBehaviour::Has(std::string_view name) {
    auto& factories = Factories();
    return factories.find(name) != factories.end();
}

} // namespace engine
