// The font maps and the text writers.
#pragma once
#include <cstdint>

int16_t font2_index(char c);
int16_t font3_index(char c);
int16_t font4_index(char c);

void write2(int16_t x, int16_t y, int16_t center, const char* text);
void write3(int16_t x, int16_t y, int16_t center, const char* text);
void write4(int16_t x, int16_t y, int16_t center, const char* text);
