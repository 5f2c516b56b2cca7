/*
 * The constructor publishes this object and the destructor sets the pointer to null rather than to
 * an earlier value, so two lifetimes must not overlap.
 */
#include "app/program/current_emulator.h"

#include "emulator/system_emulator.h"

CurrentEmulator::CurrentEmulator(SystemEmulator& running) : emulator(running) { current_emulator = this; }

CurrentEmulator::~CurrentEmulator() { current_emulator = nullptr; }

void CurrentEmulator::stop_sound() { emulator.stop_sound(); }

void CurrentEmulator::update_sound() { emulator.update_sound(); }

void CurrentEmulator::play_song(int song) { emulator.play_song(song); }
