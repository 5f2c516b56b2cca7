#pragma once

#include <filesystem>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
// Each test process gets its own, so tests running side by side never share files.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return root; }

private:
    std::filesystem::path root;
};
