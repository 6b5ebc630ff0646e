#include "kestrel/cloud/AccountSystem.h"

#include "engine/io/PlayerPrefs.h"
#include "kestrel/cloud/CloudConstant.h"
#include "kestrel/cloud/CloudFileUtils.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/core/D.h"

namespace kestrel {

void AccountSystem::InternalAuthenticateFinished(const AuthenticationResponseDelegate& callback,
                                                 ResultCode resultCode, AuthenticationResponseData responseData) {
    if (resultCode == ResultCode::Failure) {
        if (callback) {
            callback(ResultCode::Failure, responseData);
        }
        return;
    }
    // The id becomes a folder name: one that could leave the save root is never stored.
    if (!CloudFileUtils::IsSafeName(responseData.accountId)) {
        D::Error("AccountSystem refused an account id that cannot name a folder:", responseData.accountId);
        if (callback) {
            callback(ResultCode::Failure, responseData);
        }
        return;
    }
    std::string previous;
    const ResultCode result = UpdateAccountId(responseData.accountId, previous);
    responseData.previousAccountId = previous;
    if (callback) {
        callback(result, responseData);
    }
    if (!previous.empty() && _cloudService) {
        // The folders are still the previous account's: its preferences go to its own folder.
        _cloudService->SavePreferences();
    }
    _onAccountChanged.Invoke(previous, responseData.accountId);
}

ResultCode AccountSystem::UpdateAccountId(const std::string& account, std::string& previousAccount) {
    _accountId = account;
    previousAccount.clear();
    if (!engine::PlayerPrefs::HasKey(CloudConstant::DEFAULT_ACCOUNT_KEY)) {
        engine::PlayerPrefs::SetString(CloudConstant::DEFAULT_ACCOUNT_KEY, account);
    }
    ResultCode result = ResultCode::Success;
    if (engine::PlayerPrefs::HasKey(CloudConstant::CURRENT_ACCOUNT_KEY)) {
        previousAccount = engine::PlayerPrefs::GetString(CloudConstant::CURRENT_ACCOUNT_KEY);
        if (previousAccount == account) {
            previousAccount.clear();
        } else {
            result = ResultCode::SuccessWithConflict;
        }
    }
    engine::PlayerPrefs::SetString(CloudConstant::CURRENT_ACCOUNT_KEY, account);
    return result;
}

void AccountSystem::RecheckAccountId() {
    if (IsAuthenticated()) {
        Authenticate(nullptr);
    }
}

} // namespace kestrel
