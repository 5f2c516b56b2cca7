#pragma once

#include <string>

#include "disassembler/decode_context.h"
#include "disassembler/effective_address_text.h"
#include "disassembler/fixed_name.h"
#include "disassembler/name_tables.h"
#include "disassembler/operand_size.h"
#include "disassembler/operand_text.h"

// Formatter shapes that several instruction families share. Operands are read into locals in
// stream order before the text is put together, since the pieces of one expression are unsequenced.

// An operation without operands: "nop".
template <FixedName Text>
std::string bare(DecodeContext&) {
    return std::string(Text.view());
}

// "clr.b   %s"
template <FixedName Name, OperandSize Size>
std::string single_ea(DecodeContext& context) {
    const std::string operand = format_ea(context, context.ea_field(), Size);
    return column(sized(Name.view(), Size)) + operand;
}

// "add.b   %s, D%d", "adda.w  %s, A%d", "lea     %s, A%d"
template <FixedName Name, OperandSize Size, bool ToAddressRegister>
std::string ea_to_register(DecodeContext& context) {
    const std::string source = format_ea(context, context.ea_field(), Size);
    return column(sized(Name.view(), Size)) + source + ", " + register_text(ToAddressRegister, context.register_x());
}

// "add.b   D%d, %s"
template <FixedName Name, OperandSize Size>
std::string register_to_ea(DecodeContext& context) {
    const std::string destination = format_ea(context, context.ea_field(), Size);
    return column(sized(Name.view(), Size)) + data_register(context.register_x()) + ", " + destination;
}

// "addi.b  #%s, %s" in the signed style, "andi.b  #$%x, %s" masked to the size: immediate first.
template <FixedName Name, OperandSize Size, bool Signed>
std::string immediate_to_ea(DecodeContext& context) {
    const std::string source = Signed ? signed_immediate_text(context, Size) : immediate_text(context, Size);
    const std::string destination = format_ea(context, context.ea_field(), Size);
    return column(sized(Name.view(), Size)) + source + ", " + destination;
}

// "addq.b  #%d, %s"
template <FixedName Name, OperandSize Size>
std::string quick_to_ea(DecodeContext& context) {
    const std::string destination = format_ea(context, context.ea_field(), Size);
    return column(sized(Name.view(), Size)) + "#" + std::to_string(quick_values[context.register_x()]) + ", " +
           destination;
}

// "abcd    D%d, D%d" or, for the memory form, "abcd    -(A%d), -(A%d)": source in bits 0-2.
template <FixedName Name, OperandSize Size, bool Memory>
std::string register_pair(DecodeContext& context) {
    const auto operand = [](uint32_t n) { return Memory ? "-(" + address_register(n) + ")" : data_register(n); };
    return column(sized(Name.view(), Size)) + operand(context.register_y()) + ", " + operand(context.register_x());
}

// "ext.w   D%d"
template <FixedName Name>
std::string data_register_operand(DecodeContext& context) {
    return column(Name.view()) + data_register(context.register_y());
}
