// File names in messages, quoted as GNU tools quote them, so that a name
// holding a newline, a control byte or a quote still gives one readable
// line that a shell can take back: 'a b', "it's", 'a'$'\n''b'.
#pragma once
#include <string>

std::string quoted_name(const std::string& name);
