// The folder chooser of downloads: asks for a file-system folder to save
// into, titled with the server's name. Answers the folder with a trailing
// "\" (Windows form), or nothing when the user cancelled.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

constexpr uint32_t IDD_CHOOSE_FOLDER = 3300;
constexpr uint32_t IDC_CHOOSE_FOLDER_PATH = 3302;

std::optional<std::string> ChooseFolder(const std::string& serverName);
