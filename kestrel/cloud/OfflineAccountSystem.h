#pragma once
// The account system of an offline build: never signed in.
#include "kestrel/cloud/AccountSystem.h"

namespace kestrel {

class OfflineAccountSystem : public AccountSystem {
public:
    using AccountSystem::AccountSystem;
    void Authenticate(AuthenticationResponseDelegate callback) override;
};

} // namespace kestrel
