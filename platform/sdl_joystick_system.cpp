#include "platform/sdl_joystick_system.h"

#include "platform/debug_output.h"

#include <SDL.h>

#include <string>

std::shared_ptr<SdlJoystickSystem> SdlJoystickSystem::start() {
    // Joysticks start SDL's event subsystem as well; in a Qt program it must leave Ctrl+C alone.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        debug_output(std::string("SDL_InitSubSystem(SDL_INIT_JOYSTICK) failed: ") + SDL_GetError() + "\n");
        return nullptr;
    }
    // Nothing pumps SDL's event queue here, so joystick events would only pile up in it; the
    // joysticks are read with SDL_JoystickUpdate instead.
    SDL_JoystickEventState(SDL_IGNORE);
    return std::shared_ptr<SdlJoystickSystem>(new SdlJoystickSystem);
}

SdlJoystickSystem::~SdlJoystickSystem() {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

int SdlJoystickSystem::device_count() const {
    return SDL_NumJoysticks();
}
