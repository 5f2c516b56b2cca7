/*
 * Registers a board's hooks with its CPU as single-address records, all built by `record`.
 */
#include "board/board_hooks.h"

namespace {

constexpr uint32_t any_access = ACCESS_READ | ACCESS_WRITE | ACCESS_EXECUTE;

HookRecord record(uint32_t address, uint32_t access, HookKind kind) {
    HookRecord hook;
    hook.first = address;
    hook.last = address;
    hook.access = access;
    // `Board::run` throws "Break Point" when the hook it stopped at has 0 here, so board hooks
    // must set it.
    hook.permanent = 1;
    hook.kind = kind;
    return hook;
}

}  // namespace

void install_board_hooks(CpuContext& cpu, const BoardHooks& hooks) {
    for (const uint32_t address : hooks.raise_interrupt) cpu.add_hook(record(address, any_access, HOOK_RAISE_INTERRUPT));
    cpu.add_hook(record(hooks.end_slice, any_access, HOOK_END_SLICE));
    cpu.add_hook(record(frame_done_hook_address, ACCESS_WRITE, HOOK_FRAME_DONE));
}
