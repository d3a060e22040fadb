// Names for the cases of parameterised tests, which gtest takes of letters,
// digits and '_' only.
#pragma once
#include <string>

// `text` with its letters and digits kept and every other character spelt
// out ("-5" gives "Minus5", "" gives "Empty").
std::string name_from_text(const std::string& text);
