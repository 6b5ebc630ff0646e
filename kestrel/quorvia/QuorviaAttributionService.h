#pragma once
// The scene service attribution events would go through; it has no members of its own yet.
#include "kestrel/core/Service.h"

namespace kestrel {

class QuorviaAttributionService : public Service<QuorviaAttributionService> {};

} // namespace kestrel
