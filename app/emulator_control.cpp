/*
 * Defines the one shared pointer, null until an emulation loop sets it.
 */
#include "app/emulator_control.h"

EmulatorControl* current_emulator = nullptr;
