#pragma once

#include <string_view>

class ParameterFile;

// Writes every setting with its default when the document's "/version" is 1 or less (a document
// without one counts as version 0), overwriting what was there, and sets it to 2. A version 2
// document is left as it is.
void write_default_settings(ParameterFile& settings);

// The default of the key of that name (key names are unique in the document); empty when the
// document has no such key.
std::string_view default_setting(std::string_view key);
