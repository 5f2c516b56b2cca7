#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// Sets an environment variable for the scope, then puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

// SDL's disk audio driver for the scope: what is played goes into `file`.
class ScopedDiskAudio {
public:
    explicit ScopedDiskAudio(const std::filesystem::path& file)
        : driver("SDL_AUDIODRIVER", "disk"), target("SDL_DISKAUDIOFILE", file.string()) {}

private:
    ScopedEnvironment driver;
    ScopedEnvironment target;
};

// SDL's audio drivers by name: one that plays into nothing, and one that no machine has, which
// fails as a machine without an audio device does.
inline constexpr const char* working_audio_driver = "dummy";
inline constexpr const char* missing_audio_driver = "no_such_audio_driver";
