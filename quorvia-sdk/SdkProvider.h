#pragma once
// The component on the platform SDK's scene object. It picks the implementation once per
// process (the platform's own when its Java library is present on the bridge), and every
// frame brings the platform's answers to the main thread before raising the update tick.
#include "engine/core/Component.h"
#include "quorvia-sdk/IPlatformSdk.h"

#include <thread>

namespace quorvia {

class SdkProvider : public engine::Component {
public:
    static IPlatformSdk& GetSdk();
    // True once an implementation has been chosen (and its crash reporter set up).
    static bool IsInitialized();
    static std::thread::id GetMainThread();
    static void InitializeSdkImpl();
    // Drops the implementation, the Java SDK object, the facade and every queued answer (tests).
    static void ResetForTests();

    void Awake() override;
    void Update() override;
};

} // namespace quorvia
