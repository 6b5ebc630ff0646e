#include "kestrel/quorvia/QuorviaSignInReport.h"

#include "quorvia-sdk/AndroidSdk.h"

namespace kestrel {

namespace {

bool reported = false;
const int hookKey = 0;

} // namespace

engine::Event<>& QuorviaSignInReport::Accounts() {
    static engine::Event<> event;
    return event;
}

engine::Event<>& QuorviaSignInReport::Profiles() {
    static engine::Event<> event;
    return event;
}

void QuorviaSignInReport::Hook() {
    engine::Event<>& platform = quorvia::AndroidSdk::OnProfileSignedIn();
    platform.RemoveAll(&hookKey);
    platform.Add(&hookKey, [] { Deliver(); }, engine::ListenerLifetime::Persistent);
}

bool QuorviaSignInReport::HasReported() { return reported; }

void QuorviaSignInReport::Deliver() {
    reported = true;
    Accounts().Invoke();
    Profiles().Invoke();
}

void QuorviaSignInReport::ResetForTests() {
    reported = false;
    Accounts().Clear();
    Profiles().Clear();
    quorvia::AndroidSdk::OnProfileSignedIn().RemoveAll(&hookKey);
}

} // namespace kestrel
