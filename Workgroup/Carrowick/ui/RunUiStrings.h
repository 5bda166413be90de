// Texts of Carrowick's dialogs and windows by string number, and the one
// formatter for their printf-style inserts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// The text for the number in the calling thread's language, else the
// program's (its loader, then the core's English table), else this table's
// English text; empty for an unknown number.
std::string RunUiString(uint32_t id);

// Replaces "%s", "%d", "%ld" and "%u" in order with the given texts and "%%"
// with "%". Inserts never act as directives, so a file name holding "%s"
// stays as it is; a directive without an insert left becomes empty.
std::string FormatRunText(std::string_view format, std::initializer_list<std::string_view> inserts);
