#pragma once
// Base of the account systems. It records the current account in the
// per-device preference store, detects a switch of account and announces every
// finished authentication. A concrete system calls InternalAuthenticateFinished
// exactly once per request, on the main thread.
#include <string>

#include "kestrel/cloud/IAccount.h"
#include "kestrel/cloud/ISystem.h"

namespace kestrel {

class CloudService;

class AccountSystem : public virtual ISystem, public IAccount {
public:
    explicit AccountSystem(CloudService* service) : _cloudService(service) {}

    bool IsAuthenticated() const override { return false; }
    std::string AccountId() const override { return _accountId; }
    void Authenticate(AuthenticationResponseDelegate callback) override = 0;
    virtual void InternalAuthenticateFinished(const AuthenticationResponseDelegate& callback, ResultCode resultCode,
                                              AuthenticationResponseData responseData);
    void Reset() override {}
    virtual void RecheckAccountId();

    AccountChanged& OnAccountChanged() override { return _onAccountChanged; }

    ResultCode UpdateAccountId(const std::string& account, std::string& previousAccount);

protected:
    CloudService* _cloudService;
    std::string _accountId;

private:
    AccountChanged _onAccountChanged;
};

} // namespace kestrel
