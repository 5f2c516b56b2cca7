#pragma once

class SequencerChannel;

// Runs the command at the channel's pc and moves the pc past it (or to where it jumps).
//
// A command is byte 0, g: 0x80 and above is a wait; below, g & 0x3F is the command number and
// bit 6 the shared-parameter flag. Commands that address channels carry a mask in byte 1 (bit
// 7 - k for channel k) and one parameter byte per addressed channel, in mask order, or one byte
// for all with the shared flag. Every channel reads every command, so all 8 stay in step; each
// acts on its own parameter only. Multi-byte values are little-endian, addresses 24-bit.
void interpret_command(SequencerChannel& channel);
