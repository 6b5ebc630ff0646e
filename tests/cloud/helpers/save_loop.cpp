// Saves into one file in a loop until it is killed: save_loop <path> <first sequence number>.
// After each save it writes the sequence number and a newline to stdout.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "kestrel/cloud/CloudDeviceInfo.h"
#include "kestrel/cloud/CloudMetadata.h"
#include "kestrel/cloud/SyncFileWriter.h"
#include "tests/cloud/helpers/SaveLoopPayload.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: save_loop <path> <first sequence number>\n");
        return 2;
    }
    kestrel::CloudDeviceInfo::SetDeviceUniqueIdentifierOverride("crash-test-device");
    const std::string path = argv[1];
    for (std::uint64_t n = std::strtoull(argv[2], nullptr, 10);; ++n) {
        kestrel::CloudMetadataPtr metadata = kestrel::CloudMetadata::Create("1.0");
        metadata->SetString(cloudtest::kSequenceKey, std::to_string(n));
        const std::vector<std::uint8_t> payload = cloudtest::SaveLoopPayload(n);
        if (!kestrel::SyncFileWriter::WriteFile(path, metadata.get(), &payload)) {
            return 1;
        }
        const std::string line = std::to_string(n) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) {
            return 1;
        }
    }
}
