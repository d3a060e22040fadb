// The program's UTF-8 strings and Windows' UTF-16 ones, for the Windows
// host's files.
#pragma once
#include <string>

std::wstring wide(const std::string& utf8);
std::string utf8(const std::wstring& wide);
