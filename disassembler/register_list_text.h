#pragma once

#include <cstdint>
#include <string>

// The register list of a movem mask: data registers, then address registers, each run of
// consecutive registers as "D2-D5". The predecrement form numbers the bits from the other end.
std::string register_list_text(uint16_t mask, bool predecrement);
