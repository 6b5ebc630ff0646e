#pragma once
// Whether requests are held back: blocked by the game, or offline by the provider.
#include "kestrel/cloud/ISystem.h"

namespace kestrel {

class SyncCloudState : public IComponentData {
public:
    void SetBlockedCloudRequests(bool blocked) { _blockedCloudRequests = blocked; }
    bool GetBlockedCloudRequests() const { return _blockedCloudRequests || _forceOffline; }
    void SetForceOffline(bool offline) { _forceOffline = offline; }
    bool IsForceOffline() const { return _forceOffline; }
    void Reset() override { _blockedCloudRequests = false; }

private:
    bool _blockedCloudRequests = false;
    bool _forceOffline = false;
};

} // namespace kestrel
