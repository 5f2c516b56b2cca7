#include <SDL.h>

#include <memory>

#include "platform/audio/audio_stream.h"

namespace {

// Plays an AudioStream through SDL's default output. Each callback takes one player period
// (`player_period_frames`): SDL's own fixed 512 frames would lap a ring of fewer frames (all of
// them at low rates, where 512 frames last 67 ms) and leave a small ring empty between fills.
class SdlAudioStream : public AudioStream {
public:
    SdlAudioStream(int channels, int rate, uint32_t buffer_bytes) : AudioStream(channels, rate, buffer_bytes) {}

    ~SdlAudioStream() override {
        if (device) SDL_CloseAudioDevice(device);
        if (subsystem_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool start_device() {
        // The joystick code shares SDL: start only the audio part, and give it back on destruction.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        subsystem_started = true;
        SDL_AudioSpec wanted{};
        wanted.freq = rate();
        wanted.format = AUDIO_S16LSB;
        wanted.channels = static_cast<Uint8>(channels());
        const uint32_t ring_frames = buffer_bytes() / (2 * static_cast<uint32_t>(channels()));
        wanted.samples = static_cast<Uint16>(player_period_frames(rate(), ring_frames));
        wanted.callback = &SdlAudioStream::callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        return device != 0;
    }

    bool play() override {
        AudioStream::play();
        SDL_PauseAudioDevice(device, 0);
        return true;
    }

    bool stop() override {
        SDL_PauseAudioDevice(device, 1);
        return AudioStream::stop();
    }

private:
    static void callback(void* userdata, Uint8* stream, int length) {
        static_cast<SdlAudioStream*>(userdata)->consume(std::span<uint8_t>(stream, static_cast<size_t>(length)));
    }

    SDL_AudioDeviceID device = 0;
    bool subsystem_started = false;
};

}  // namespace

std::unique_ptr<AudioStream> open_sdl_audio_stream(int channels, int rate, uint32_t buffer_bytes) {
    auto stream = std::make_unique<SdlAudioStream>(channels, rate, buffer_bytes);
    if (!stream->start_device()) return nullptr;
    return stream;
}
