/*
 * Defines the shared CPU globals, zeroed; cpu_model 0 means none selected.
 */
#include "cpu/cpu_state.h"

CpuState cpu_state{};
int32_t cycles_remaining = 0;
int32_t cycles_requested = 0;
CpuContext* active_cpu_context = nullptr;
