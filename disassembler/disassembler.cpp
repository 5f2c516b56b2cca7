#include "disassembler/disassembler.h"

#include <string>
#include <utility>

#include "disassembler/decode_context.h"
#include "disassembler/decoder_table.h"
#include "disassembler/operand_text.h"

Disassembly Disassembler::disassemble(uint32_t address, uint32_t processor_bits) {
    DecodeContext context(reader, address, processor_bits);
    const DecoderRow* row = DecoderTable::instance().find(context.opcode());
    // A word no row describes is shown like an instruction the processor lacks: one data word.
    std::string line = row ? row->formatter(context) : illegal_text(context.opcode());
    return {std::move(line), context.comment(), context.current_address() - address};
}
