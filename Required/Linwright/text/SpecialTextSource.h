// The visible text of the page-number (24) and section-marker (25)
// characters, computed as a line is composed: the number of the page the
// composed item lies on (or of its thread's previous or next frame), or the
// marker text of that page's section; a placeholder from the plug-in's
// string table when the text has no page (on the clipboard). Trap: the
// result is never empty: an empty text is one space, so a marker always
// takes room and its glyph count is at least 1.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WideString.h"

#include <cstdint>

namespace linwright {

// The classification of a text (bits): digits seen, letters seen, anything
// else seen (a break, a space, another character; it stops the walk).
enum SpecialTextFlags : int16_t {
    kSpecialTextDigits = 1,
    kSpecialTextLetters = 2,
    kSpecialTextOther = 4,
};

// The kinds of page number a page-number character stands for.
enum PageNumberKind : int32_t {
    kCurrentPageNumber = 0,
    kPreviousFramePageNumber = 1,
    kNextFramePageNumber = 2,
};

class SpecialTextSource {
public:
    // The story's database and the composed item (the page item whose text
    // frame is composed, or that text frame; kInvalidUID for none).
    void SetItem(IDataBase* db, UID item)
    {
        m_db = db;
        m_item = item;
        m_pageItem = kInvalidUID;
    }
    IDataBase* GetDataBase() const { return m_db; }
    UID GetItem() const { return m_item; }

    // The page number text of the kind (any other kind: the current page)
    // into text when given; answers its flags. With no item set: 2, and the
    // text is left as it was.
    int16_t PageNumberText(int32_t kind, WideString* text) const;
    // The section marker of the current page's section, likewise.
    int16_t SectionText(WideString* text) const;

    // The flags of a text: walked in order, a break or space stops with 4,
    // a Roman digit adds 1, a Roman letter or punctuation adds 2, anything
    // else stops with 4.
    static int16_t Classify(const WideString& text);

private:
    // The item whose page counts: the item, or its thread's neighbour frame.
    UID FrameFor(int32_t kind) const;
    // The page the frame lies on, kInvalidUID when none.
    UID PageOf(UID frame) const;
    int16_t Finish(std::string text, WideString* out) const;
    // The page item that stands for the item on its spread: the item, or
    // the page item showing it when it is a text frame (asked once per
    // item set, when a text first asks).
    UID PageItem() const;

    IDataBase* m_db = nullptr;
    UID m_item = kInvalidUID;
    mutable UID m_pageItem = kInvalidUID;
};

} // namespace linwright
