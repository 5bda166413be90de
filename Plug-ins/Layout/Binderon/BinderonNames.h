// What a book's panel shows and decides without drawing: the panel's
// display name among the open books, a row's document name, its status
// icon and tip, and whether a file name may name a book file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace binderon {

// The book file's name without its last extension, white space stripped;
// when other panels show that base name (alone, or followed by a number),
// the base name, a space and the lowest number after 1 that none shows
// ("Book", "Book 2", "Book 3"; a closed "Book 2" is given again).
std::string BinderonDisplayName(const std::string& bookFileName, const std::vector<std::string>& shownNames);

// A row's name: the document's file name, without the host's document
// extension (any case) when it follows a dot after the first character.
std::string DocumentRowName(const std::string& fileName, const std::string& documentExtension);

// Document status (IBookUtils): the status icon (1520 for an in-use
// document whose row is selected); 0 for a status without one.
int32_t StatusIcon(int32_t status, bool rowSelected);
// The status's tip key; empty for a status without one.
std::string StatusTipKey(int32_t status);
// The style-source icon: 1511 (1512 in small rows) for the style source,
// else 1510.
int32_t StyleSourceIcon(bool isStyleSource, bool smallRows);

// A book file's name: refused when empty, when its path is empty, when it
// holds a backslash, or (a Japanese path string) a yen sign (U+00A5).
bool IsValidBookFileName(const std::string& name, const std::string& path, bool japanesePath);

// A text shown in a dialog's static text: every "&" doubled, so that none
// becomes a mnemonic.
std::string DoubledAmpersands(std::string text);

// A page range as rows and the document information show it: the stored
// range, or "Unknown page range" for a document never counted.
std::string ShownPageRange(const std::string& stored);

// A file's size as the document information shows it: "n bytes" up to
// 1024, "n K" (to the nearest) up to 1 MB, then "n.nn MB" (truncated).
std::string FileSizeText(int64_t bytes);

} // namespace binderon
