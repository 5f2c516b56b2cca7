#pragma once

#include <string>
#include <string_view>

// Numbers in the settings file as the C run-time writes and reads them in the "C" locale, whatever
// locale the process runs in: Qt sets the process locale from the environment, and a German one
// would otherwise write "0,650000".

// As "%d".
std::string print_int(int value);
// As "%f" of the value widened to double: six decimals, so 0.65f gives "0.650000".
std::string print_float(float value);

// As atoi: leading white space, a sign and digits; anything else ends the number, and a text
// without one reads as 0. Values beyond int are clamped.
int read_int(std::string_view text);
// As atof; a text without a number, or one beyond double, reads as 0.
double read_double(std::string_view text);
// atof narrowed to single precision; beyond float it reads as an infinity of its sign.
float read_float(std::string_view text);
