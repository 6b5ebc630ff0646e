#include "kestrel/quorvia/QuorviaAttributionService.h"

#include "engine/core/ComponentRegistry.h"

using kestrel::QuorviaAttributionService;
ENGINE_REGISTER_COMPONENT(QuorviaAttributionService);
