#include "kestrel/cloud/EditorAccountSystem.h"

#include "engine/io/PlayerPrefs.h"
#include "kestrel/core/D.h"

namespace kestrel {

int EditorAccountSystem::GetTestAccountIndex() {
    const int index = engine::PlayerPrefs::GetInt(EDITOR_TEST_ACCOUNT_KEY, 0);
    if (index < 0 || index >= static_cast<int>(TEST_ACCOUNTS.size())) {
        D::Error("EditorAccountSystem: stored test account position is out of range; using 0", index);
        return 0;
    }
    return index;
}

std::string EditorAccountSystem::GetTestAccountName() { return TEST_ACCOUNTS[static_cast<std::size_t>(GetTestAccountIndex())]; }

void EditorAccountSystem::Authenticate(AuthenticationResponseDelegate callback) {
    InternalAuthenticateFinished(callback, ResultCode::Success, AuthenticationResponseData(GetTestAccountName()));
}

void EditorAccountSystem::TriggerAccountChange() {
    const int next = (GetTestAccountIndex() + 1) % static_cast<int>(TEST_ACCOUNTS.size());
    engine::PlayerPrefs::SetInt(EDITOR_TEST_ACCOUNT_KEY, next);
    InternalAuthenticateFinished(nullptr, ResultCode::Success, AuthenticationResponseData(GetTestAccountName()));
}

} // namespace kestrel
