/*
 * Turns a system index into a new board through a table of function pointers, so only the chosen
 * board is constructed.
 */
#include "board/game_board_factory.h"

#include <array>

#include "board/rr1_board.h"
#include "board/rrs1a_board.h"
#include "board/rrs1b_board.h"
#include "board/rv1a_board.h"
#include "board/rv1b_board.h"
#include "board/rv2_board.h"

namespace {

using BoardMaker = std::unique_ptr<Board> (*)();

template <class Leaf>
std::unique_ptr<Board> make() {
    return std::make_unique<Leaf>();
}

// The position is the system index: 3 gives Rv1ABoard. A missing entry would still compile and
// leave a null pointer that the range check lets through.
constexpr std::array<BoardMaker, game_board_count> board_makers{
    &make<Rr1Board>, &make<Rrs1ABoard>, &make<Rrs1BBoard>, &make<Rv1ABoard>, &make<Rv1BBoard>, &make<Rv2Board>,
};

}  // namespace

std::unique_ptr<Board> make_game_board(int system_index) {
    // The index comes from the window's request flags: checked before it picks a row.
    if (system_index < 0 || system_index >= game_board_count) return nullptr;
    return board_makers[static_cast<std::size_t>(system_index)]();
}
