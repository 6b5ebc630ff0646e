#pragma once
// The platform's signed-in report, passed on in the order the game needs it: the
// account system first, then the profile handler. It also remembers that a report
// came, for an authentication asked for after the platform already reported.
#include "engine/core/Event.h"

namespace kestrel {

class QuorviaSignInReport {
public:
    static engine::Event<>& Accounts();
    static engine::Event<>& Profiles();
    // Listens to the platform (again, when the SDK was made anew).
    static void Hook();
    static bool HasReported();
    // Raised by the platform's report; tests may raise it by hand.
    static void Deliver();
    static void ResetForTests();
};

} // namespace kestrel
