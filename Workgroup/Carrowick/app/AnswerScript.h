// Answer scripts: one dialog answer a line, in the order the dialogs come.
//   <template> <control to press> [c<id>=0|1]... [e<id>=<text>]...
// In an edit's text "%20" stands for a blank and "%25" for "%". A template of
// 0 answers any dialog; blank lines and lines starting with "#" are skipped.
#pragma once

#include "Platform/MFC/ScriptedDialogHost.h"

#include <string>

// Parses one line into step; false with error set when it is malformed.
bool ParseAnswerLine(const std::string& line, mfc::ScriptStep& step, std::string& error);
// Adds the steps of the file at path to host; false with error set when the
// file cannot be read or a line is malformed (nothing is added then).
bool LoadAnswerScript(const std::string& path, mfc::ScriptedDialogHost& host, std::string& error);
