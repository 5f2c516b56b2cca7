#pragma once

#include <string>

#include "tests/test_drive/screenshot.h"

// The test drive's text as the picture shows it: cells of 16 x 16 pixels from the top left, each
// a glyph of the game's font in the text colour. A cell that is no glyph of the font reads '?'.
std::string read_text(const Screenshot& shot, int row, int column, int length);
// The game's six-digit counter after `label` at a row and column; -1 when the label or the
// digits do not read.
long read_counter(const Screenshot& shot, int row, int column, const std::string& label);
