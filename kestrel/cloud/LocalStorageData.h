#pragma once
// The index of the current account's local save files.
#include "kestrel/cloud/FileStorageData.h"

namespace kestrel {

class LocalStorageData : public FileStorageData {};

} // namespace kestrel
