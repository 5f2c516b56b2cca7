/*
 * Checks which concrete board the factory makes for each system index, and that other indices give
 * null.
 */
#include "board/game_board_factory.h"

#include <gtest/gtest.h>

#include <typeindex>
#include <typeinfo>

#include "board/rr1_board.h"
#include "board/rrs1a_board.h"
#include "board/rrs1b_board.h"
#include "board/rv1a_board.h"
#include "board/rv1b_board.h"
#include "board/rv2_board.h"

namespace {

TEST(GameBoardFactory, MakesTheBoardOfEachSystemIndex) {
    // The position is the system index, so the order matters; the size check below keeps the loop
    // inside the array.
    const std::type_index expected[] = {typeid(Rr1Board),  typeid(Rrs1ABoard), typeid(Rrs1BBoard),
                                        typeid(Rv1ABoard), typeid(Rv1BBoard),  typeid(Rv2Board)};
    ASSERT_EQ(std::size(expected), static_cast<std::size_t>(game_board_count));
    for (int index = 0; index < game_board_count; ++index) {
        SCOPED_TRACE(index);
        const std::unique_ptr<Board> board = make_game_board(index);
        ASSERT_NE(board, nullptr);
        // Dereferencing yields the dynamic type, so a class derived from the expected one would
        // fail.
        EXPECT_EQ(std::type_index(typeid(*board)), expected[index]);
        EXPECT_EQ(board->ready, 0);
    }
}

TEST(GameBoardFactory, MakesNothingForAnIndexOutsideTheList) {
    // 6 is the first index past the six boards.
    for (const int index : {-1, 6, 7, 1000}) EXPECT_EQ(make_game_board(index), nullptr) << index;
}

}  // namespace
