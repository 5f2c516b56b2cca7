#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "rom/file_loader.h"
#include "rom/rom_sets.h"
#include "tests/support/romset/synthetic_rom_set.h"
#include "tests/support/romset/temporary_folder.h"

namespace {

// A full synthetic Rave Racer (Japan-A) set, once as a folder and once as a zip archive, in two
// separate roots (an archive would hide a folder of the same name).
struct RaveRacerSets {
    RaveRacerSets() : set(SyntheticRomSet::for_board(rv1a_rom_set)) {
        set.write_folder(folder_root.path());
        set.write_zip(zip_root.path());
    }
    TemporaryFolder folder_root;
    TemporaryFolder zip_root;
    SyntheticRomSet set;
};

RaveRacerSets& sets() {
    static RaveRacerSets instance;
    return instance;
}

// The loader writes a line per file to the debug output; keep it out of the figures.
class SilencedStderr {
public:
    SilencedStderr() : saved(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~SilencedStderr() {
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }

private:
    int saved;
};

void load_whole_set(benchmark::State& state, const TemporaryFolder& root) {
    const SyntheticRomSet& set = sets().set;
    std::vector<std::vector<uint8_t>> buffers;
    int64_t bytes = 0;
    for (const SyntheticFile& file : set.files()) {
        buffers.emplace_back(file.slot_size);
        bytes += file.slot_size;
    }
    const std::string directory = (root.path() / set.directory()).string();
    SilencedStderr silence;
    for (auto _ : state) {
        FileLoader::instance().set_directory(directory);
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            const SyntheticFile& file = set.files()[i];
            if (FileLoader::instance().load_file(file.name, buffers[i], file.crc) != 0) {
                state.SkipWithError("a file did not load clean");
                return;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_LoadRaveRacerSetFromFolder(benchmark::State& state) { load_whole_set(state, sets().folder_root); }
void BM_LoadRaveRacerSetFromZip(benchmark::State& state) { load_whole_set(state, sets().zip_root); }

BENCHMARK(BM_LoadRaveRacerSetFromFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRaveRacerSetFromZip)->Unit(benchmark::kMillisecond);

}  // namespace
