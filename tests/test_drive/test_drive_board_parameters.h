#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_drive/test_drive_rom_set.h"

// Tests over every board the test drive game is built for, named after the board.
inline auto every_test_drive_board() {
    return testing::Values(&test_drive_boards[0], &test_drive_boards[1], &test_drive_boards[2]);
}

inline std::string test_drive_board_name(const testing::TestParamInfo<const TestDriveBoard*>& info) {
    return info.param->name;
}
