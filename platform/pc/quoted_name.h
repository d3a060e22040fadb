// File names in messages, quoted as GNU tools quote them, so that a name
// holding a newline, a control byte or a quote still gives one readable
// line that a shell can take back: 'a b', "it's", 'a'$'\n''b'. What does not
// print in the user's locale (LC_ALL, LC_CTYPE, LANG) is escaped byte by
// byte: in the C locale every byte from 0x80 on, in UTF-8 invalid sequences
// and characters such as U+009B: 'a'$'\302\233''2J'. The program itself
// keeps the C locale; only this reads the user's.
#pragma once
#include <string>

std::string quoted_name(const std::string& name);

// Text from outside the program for a message (another program's words,
// an environment variable's value): as it is when every character prints,
// else quoted as a name is.
std::string outside_text(const std::string& text);
