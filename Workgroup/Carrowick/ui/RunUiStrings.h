// Texts of Carrowick's dialogs and windows by string number, and the one
// formatter for their printf-style inserts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Numbers of the dialog templates' texts: the template's number times 100
// plus the text's place, title first; the stand-ins for the system's
// prompts (folder and file choice) from 13900.
enum RunDialogText : uint32_t {
    kTextProgressTitle = 13100,
    kTextProgressItems,
    kTextProgressTime,
    kTextProgressAction,
    kTextProgressFrom,
    kTextProgressTo,
    kTextProgressBytes,
    kTextProgressShowHistory,
    kTextProgressSkip,
    kTextProgressStop,
    kTextConflictApplyToAll = 13401,
    kTextHistoryTitle = 13500,
    kTextAuthTitle = 13600,
    kTextAuthPrompt,
    kTextAuthUserID,
    kTextAuthPassword,
    kTextAuthOk,
    kTextAuthCancel,
    kTextPromptOk = 13900,
    kTextPromptCancel,
    kTextChooseFolderPath,
};

// The text for the number in the calling thread's language, else in
// English (the core's table, then the dialogs'); empty for an unknown
// number.
std::string RunUiString(uint32_t id);

// The translation of the number into the calling thread's language, core
// texts included; empty in English or where the translation lacks it. The
// program installs it as the core's loader (SetRunStringLoader).
std::string LocalizedRunString(uint32_t id);

// Replaces "%s", "%d", "%ld" and "%u" in order with the given texts and "%%"
// with "%". Inserts never act as directives, so a file name holding "%s"
// stays as it is; a directive without an insert left becomes empty.
std::string FormatRunText(std::string_view format, std::initializer_list<std::string_view> inserts);
