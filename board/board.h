#pragma once

#include <cstdint>
#include <memory>

#include "board/board_input.h"
#include "bus/memory_bus.h"
#include "cpu/cpu_context.h"
#include "rom/graphics_rom_set.h"

// One emulated game board: its bus with every device, the CPU bound to that bus, and the sound
// ROMs lent to its "sound" device. The system emulator builds it with `setup`, runs it in slices,
// raises its interrupts, feeds it input and ends its frames.
class Board {
public:
    static constexpr int cycles_per_second = 25'000'000;

    Board() = default;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // The boards save their EEPROM in their own destructors, while the devices still exist.
    virtual ~Board() = default;
    // Throws an `EmulationError` on a missing or bad ROM; `ready` then stays 0.
    virtual void setup() = 0;
    // Runs from destructors, so it must never throw.
    virtual void save_eeprom() noexcept = 0;
    virtual void end_frame() {}
    virtual void raise_frame_interrupt() {}
    virtual void raise_hook_interrupt() = 0;
    // Runs the CPU for about `seconds` of emulated time; returns the seconds the slice counts as
    // used. A slice ends early at a hook; "Break Point" is thrown when that hook is not permanent.
    virtual float run(float seconds);
    // One control from the host, every pass; each family wires them into its own devices.
    virtual void set_input(BoardInput, int) {}
    virtual const GraphicsRomSet* graphics_rom_set() const = 0;
    virtual int texture_page_size() const = 0;
    virtual int texture_page_count() const = 0;
    // The frame-rate figure as cells of the family's text layer, from (column, row).
    virtual void draw_fps(int, int, int) {}

    // Set last by `setup`; gates `run`, `save_eeprom` and the interrupt raisers.
    uint8_t ready = 0;
    // The EEPROM file was there but could not be read, so the board runs with a zeroed image that
    // must not replace the player's records: `save_eeprom` leaves the file alone.
    bool eeprom_unreadable = false;
    std::unique_ptr<uint8_t[]> sound_data_rom;
    std::unique_ptr<uint8_t[]> wave_rom;
    CpuContext cpu;
    // Declared last so it goes first: the "sound" device it owns borrows the ROM buffers above.
    MemoryBus bus;
};
