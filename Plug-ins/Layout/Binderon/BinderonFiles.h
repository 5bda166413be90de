// Files a book's panel is given: the files chosen in its file dialogs,
// each tested before the dialog closes, and the files and folders dropped
// on it from the desktop. Every test is made without blocking (a regular
// file opened with O_NONBLOCK, never a fifo or device), folders are walked
// without following links, each folder once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace binderon {

// The chosen files' check: the index of the first that may not be taken
// (-1: all pass) and the alert to show for it. The Add Documents dialog
// takes documents the host has open without the test; the Open Book
// dialog tests every file.
struct ChosenFilesCheck {
    int32_t refused = -1;
    std::string alert;
};
ChosenFilesCheck CheckAddedFiles(const std::vector<std::string>& files,
                                 const std::function<bool(const std::string&)>& openInHost);
ChosenFilesCheck CheckBookFiles(const std::vector<std::string>& files);

// The Open Book dialog's "Open As" choice: shared (1) at the start;
// choosing Exclusively (0) warns with "OpenRecommendation" each time and
// keeps the choice.
class OpenAsChoice {
public:
    int32_t Mode() const { return m_mode; }
    // The alert's key to show, and the choice made.
    std::string ChooseExclusively()
    {
        m_mode = 0;
        return "OpenRecommendation";
    }
    void ChooseShared() { m_mode = 1; }

private:
    int32_t m_mode = 1;
};

// The Add Documents dialog's OK button while a path is selected: "Add"
// for a regular file, "Open" for anything else (a folder); an empty or
// over-long path (more than 260 bytes) changes nothing (empty answer).
std::string AddButtonText(const std::string& selectedPath);

// The documents among files and folders dropped: each dropped path in
// order, a folder walked depth first with its entries in name order
// (links neither followed nor taken, "." and ".." passed over, a folder
// reached twice walked once), every readable regular file that isDocument
// accepts collected once.
std::vector<std::string> CollectDroppedDocuments(const std::vector<std::string>& dropped,
                                                 const std::function<bool(const std::string&)>& isDocument);

} // namespace binderon
