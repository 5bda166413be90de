// Small look-ups the dialogs share: a URL's host and what a local path
// (Windows form) names.
#pragma once

#include <string>

// GetURLHost, empty for an empty URL.
std::string URLHostOf(const std::string& url);
bool IsExistingFile(const std::string& windowsPath);
bool IsExistingFolder(const std::string& windowsPath);
