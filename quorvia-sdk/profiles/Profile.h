#pragma once
#include <string>

namespace quorvia {

class Profile {
public:
    Profile(std::string playerId, std::string handle) : _playerId(std::move(playerId)), _handle(std::move(handle)) {}
    virtual ~Profile() = default;

    const std::string& PlayerID() const { return _playerId; }
    const std::string& Handle() const { return _handle; }

private:
    std::string _playerId;
    std::string _handle;
};

} // namespace quorvia
