#include "Recorder.h"

#include "engine/core/ComponentRegistry.h"

namespace vtest {

Journal& SharedJournal() {
    static Journal journal;
    return journal;
}

} // namespace vtest

using vtest::HookRecorder;
ENGINE_REGISTER_COMPONENT(HookRecorder);
