#pragma once
// Whose saves the framework works on.
#include <string>

#include "engine/core/Event.h"
#include "kestrel/cloud/AuthenticationResponseData.h"

namespace kestrel {

// (previous account id, new account id); the previous id is empty when the account did not change.
using AccountChanged = engine::Event<const std::string&, const std::string&>;

class IAccount {
public:
    virtual ~IAccount() = default;
    virtual bool IsAuthenticated() const = 0;
    virtual std::string AccountId() const = 0;
    virtual void Authenticate(AuthenticationResponseDelegate callback) = 0;
    virtual AccountChanged& OnAccountChanged() = 0;
};

} // namespace kestrel
