// The story's text in pages: objects of class 0x7f9d6 on UIDs of their own,
// each holding a stretch of the characters and the threads that start in
// it, so that a step dirties, keeps and reads back only the pages it
// touched (the database's change sets do the rest).
//
// The text model is the truth while it lives: an attached page holds no
// characters of its own and takes what it writes from the model. A page
// read again by an undo or a redo keeps what it read until the model takes
// it (the model then splices only the changed pages into its text, threads
// and paragraph index). A page read without its model, or whose model went,
// keeps its own copy, so it is written as it is.
#pragma once

#include "Platform/Public/StoredPages.h"

#include <string>
#include <vector>

class IZelStream;

namespace host {

class TextModel;

constexpr ClassID kTextPageBoss{0x7f9d6};
constexpr ImplementationID kTextPageImpl{0x7f9d7};

// What one page holds: its characters and the threads starting in them
// (a start at the story's end belongs to the last page), in text order,
// each by its offset in the page. The primary thread's dictionary is
// kInvalidUID, as in the old one-string form.
struct TextPageContent {
    struct Thread {
        UID dictionary = kInvalidUID;
        int32_t key = 0;
        int32_t offset = 0;
    };
    std::u16string chars;
    std::vector<Thread> threads;
    bool valid = true; // false: the stored page could not be read
};

// A page as the text model sees it (host-private 0x7f9d8).
class ITextPage : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f9d8};

protected:
    ~ITextPage() = default;
};

// The model takes the page (Attach): what it read goes to the model (Take),
// and from now on it writes the model's stretch; the model lets it go
// (Detach), leaving it what it holds now.
class TextPage final : public StoredPage<TextPage, ITextPage, TextModel, TextPageContent> {
public:
    explicit TextPage(IZelUnknown* boss) : StoredPage(boss) {}

    void ReadWrite(IZelStream* stream, ImplementationID impl);

    static void WriteContent(IZelStream* stream, TextPageContent& content);
};

} // namespace host
