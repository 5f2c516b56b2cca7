#pragma once

#include <memory>

#include "board/board.h"

// The six games by system index, as the "Select System" list orders them: 0 Rr1Board,
// 1 Rrs1ABoard, 2 Rrs1BBoard, 3 Rv1ABoard, 4 Rv1BBoard, 5 Rv2Board.
inline constexpr int game_board_count = 6;

// The board of that system, not yet set up; null for an index outside 0..5.
std::unique_ptr<Board> make_game_board(int system_index);
