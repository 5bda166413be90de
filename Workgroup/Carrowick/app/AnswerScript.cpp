/*
 * Turns lines of text into the steps a ScriptedDialogHost answers dialogs with. LoadAnswerScript
 * sifts out blank and comment lines and gives the rest to ParseAnswerLine, which checks numbers
 * with ParseNumber and edit texts with Unescape. The steps gather in a local vector and reach the
 * host only after the last line has parsed.
 */
#include "Workgroup/Carrowick/app/AnswerScript.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// The whole text must be a decimal number: "12x", an empty text, a sign or a value beyond 32 bits
// gives false.
bool ParseNumber(const std::string& text, uint32_t& value)
{
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && at == end && !text.empty();
}

bool Unescape(const std::string& in, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        // Near the end compare sees fewer than three characters and cannot match, so a trailing
        // "%2" is refused.
        if (in[i] != '%') {
            out += in[i];
        } else if (in.compare(i, 3, "%20") == 0) {
            out += ' ';
            i += 2;
        } else if (in.compare(i, 3, "%25") == 0) {
            out += '%';
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

bool ParseAnswerLine(const std::string& line, mfc::ScriptStep& step, std::string& error)
{
    // A reused step keeps no checks or edits of an earlier line.
    step = {};
    std::istringstream in(line);
    std::string templateText, pressText;
    if (!(in >> templateText >> pressText) || !ParseNumber(templateText, step.templateId) ||
        !ParseNumber(pressText, step.press)) {
        error = "expected \"<template> <control>\": " + line;
        return false;
    }
    std::string token;
    while (in >> token) {
        size_t equals = token.find('=');
        uint32_t id = 0;
        // In "e1700=alice" equals is 5, so substr(1, 4) gives "1700"; "c=1" leaves an empty id,
        // which ParseNumber refuses.
        if (token.size() < 3 || equals == std::string::npos || !ParseNumber(token.substr(1, equals - 1), id)) {
            error = "malformed answer \"" + token + "\": " + line;
            return false;
        }
        if (token[0] == 'c') {
            std::string value = token.substr(equals + 1);
            if (value != "0" && value != "1") {
                error = "a check box is 0 or 1: " + line;
                return false;
            }
            step.checks.emplace_back(id, value == "1");
        } else if (token[0] == 'e') {
            std::string text;
            if (!Unescape(token.substr(equals + 1), text)) {
                error = "an edit's text escapes only %20 and %25: " + line;
                return false;
            }
            step.edits.emplace_back(id, text);
        } else {
            error = "malformed answer \"" + token + "\": " + line;
            return false;
        }
    }
    return true;
}

bool LoadAnswerScript(const std::string& path, mfc::ScriptedDialogHost& host, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the answer script " + path;
        return false;
    }
    std::vector<mfc::ScriptStep> steps;
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the "\r" of a CR LF ending; without this an otherwise blank line would be
        // parsed and found malformed.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        mfc::ScriptStep step;
        if (!ParseAnswerLine(line, step, error))
            return false;
        steps.push_back(std::move(step));
    }
    for (mfc::ScriptStep& step : steps)
        host.Expect(std::move(step));
    return true;
}
