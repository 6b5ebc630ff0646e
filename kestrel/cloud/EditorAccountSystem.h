#pragma once
// Test accounts for the simulated platform: always signed in, as the account
// at the stored position "EDITOR_TEST_ACCOUNT_KEY".
#include <array>

#include "kestrel/cloud/AccountSystem.h"

namespace kestrel {

class EditorAccountSystem : public AccountSystem {
public:
    static constexpr const char* EDITOR_TEST_ACCOUNT_KEY = "EDITOR_TEST_ACCOUNT_KEY";
    static constexpr std::array<const char*, 4> TEST_ACCOUNTS = {"EditorAccount", "EditorAccount2", "EditorAccount3",
                                                                 "EditorAccount4"};

    using AccountSystem::AccountSystem;

    bool IsAuthenticated() const override { return true; }
    void Authenticate(AuthenticationResponseDelegate callback) override;
    // Moves to the next test account (after the last, the first) and signs it in.
    void TriggerAccountChange();

    // A stored position outside the list reads as the first account.
    static int GetTestAccountIndex();
    static std::string GetTestAccountName();
};

} // namespace kestrel
