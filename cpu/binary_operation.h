#pragma once

#include <cstdint>

#include "cpu/operand.h"

// The handler of a two-operand instruction that writes its result into the destination: the
// source's EA is computed and the source read first, then the destination's EA is computed and
// the destination read; `Op::apply<Size>(source, destination)` stores the flags and returns the
// result, which is written last, to the address computed once. `Source` and `Destination` are
// `Operand`s, or classes like them with a `read()`.
template <class Op, int Size, class Source, class Destination>
void binary_operation() {
    const uint32_t source = Source().read();
    const Destination destination;
    destination.write(Op::template apply<Size>(source, destination.read()));
}
