// One save-slot write: a 64 KiB payload behind its metadata, replaced atomically
// (temporary file, rename), with the fsyncs of the file and its folder and without.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kestrel/cloud/CloudDeviceInfo.h"
#include "kestrel/cloud/CloudMetadata.h"
#include "kestrel/cloud/SyncFileWriter.h"

#include "bench/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

using SaveFolder = bench::TemporaryFolder;

void SaveSlotWrite(benchmark::State& state, kestrel::FileSync sync) {
    kestrel::CloudDeviceInfo::SetDeviceUniqueIdentifierOverride("bench-device");
    SaveFolder folder;
    const std::string path = (folder.path() / "SaveSlot1_1.sav").string();
    kestrel::CloudMetadataPtr metadata = kestrel::CloudMetadata::Create("1.0");
    kestrel::Bytes payload(64 * 1024);
    for (std::size_t i = 0; i < payload.size(); ++i) {
        payload[i] = static_cast<std::uint8_t>('a' + i % 26);
    }
    for (auto _ : state) {
        if (!kestrel::SyncFileWriter::WriteFile(path, metadata.get(), &payload, sync)) {
            state.SkipWithError("the save could not be written");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(payload.size()));
}

void BM_SaveSlotWriteDurable(benchmark::State& state) { SaveSlotWrite(state, kestrel::FileSync::Durable); }
void BM_SaveSlotWriteWithoutFsync(benchmark::State& state) { SaveSlotWrite(state, kestrel::FileSync::NoSync); }

} // namespace

BENCHMARK(BM_SaveSlotWriteDurable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveSlotWriteWithoutFsync)->Unit(benchmark::kMicrosecond);
