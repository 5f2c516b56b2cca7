#pragma once

#include <string>

#include "rom/file_loader.h"
#include "tests/support/romset/synthetic_rom_set.h"
#include "tests/support/romset/temporary_folder.h"

// Selects a synthetic set of a temporary folder in the one `FileLoader`, by its full path, so
// tests running side by side never share a working folder.
inline bool select_set(const TemporaryFolder& folder, const SyntheticRomSet& set) {
    return FileLoader::instance().set_directory((folder.path() / set.directory()).string());
}
