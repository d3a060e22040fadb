// Reading the values the options take: numbers, the endings of names,
// frame sizes, show times. Each returns false for a bad value.
#pragma once
#include <cstdint>
#include <string>

// Decimal digits only, at most `limit`.
bool parse_unsigned(const std::string& text, unsigned long long limit, unsigned long long& value);

// `tail` in lower case.
bool ends_with_ignoring_case(const std::string& text, const std::string& tail);

// WxH with even W from 16 to 3840 and even H from 16 to 2400 (4:2:0 video
// needs even sizes).
bool parse_record_size(const std::string& text, int& w, int& h);

// Whole digits, none of them missing: a part of a time.
bool parse_digits(const std::string& text, int64_t& value);

// A show time as a video player writes one, in nanoseconds: seconds (95,
// 95.5), minutes and seconds with colons (1:35, 1:02:03.5) or with units
// (1m35s, 2m, 1h5m). A part after a larger one is below 60; only the
// seconds have a fraction.
bool parse_show_time(const std::string& text, int64_t& ns);
