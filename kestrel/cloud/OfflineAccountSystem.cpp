#include "kestrel/cloud/OfflineAccountSystem.h"

namespace kestrel {

void OfflineAccountSystem::Authenticate(AuthenticationResponseDelegate callback) {
    InternalAuthenticateFinished(callback, ResultCode::Failure, AuthenticationResponseData());
}

} // namespace kestrel
