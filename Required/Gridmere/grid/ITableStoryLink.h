// ITableStoryLink (IID 0xb64f) on the table: the story that holds the table,
// the owned item (the table frame) that anchors it there, and where its text
// lies; and ITableTextRanges (IID 0xb62d) on the story: the tables anchored
// in it, so that text navigation steps over a table's row characters.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IStoryOptions.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/TextUndo.h"

#include <vector>

class ITextModel;

namespace gridmere {

class IGridmere;

class ITableStoryLink : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb64f};
    virtual const UIDRef& GetStoryRef() = 0;                      // 3
    virtual ITextModel* QueryStoryTextModel() = 0;                // 4: null without a story
    // 5: the table joins the story's table list and its table threads.
    virtual void Attach(UID story) = 0;
    virtual void Detach() = 0;                                    // 6: the owned item stays
    virtual void SetStory(UID story) = 0;                         // 7
    virtual UID GetOwnedItem() = 0;                               // 8
    virtual void SetOwnedItem(UID item) = 0;                      // 9
    virtual int32_t GetTextIndex() = 0;                           // 10: -1 without an owned item
    virtual int32_t GetTextLength(const GridArea& area) = 0;      // 11: one character per row
    virtual RangeData GetTextRange() = 0;                         // 12
    virtual IZelUnknown* QueryTextAtIndex() = 0;                  // 13: one reference, or null

protected:
    ~ITableStoryLink() = default;
};

class ITableTextRanges : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb62d};
    virtual int32_t GetTableCount() = 0;                                              // 3
    virtual IGridmere* QueryTable(int32_t index) = 0;                                 // 4
    virtual UID GetTableUID(int32_t index) = 0;                                       // 5
    virtual void CollectTableRanges(int32_t index, std::vector<RangeData>* out) = 0;  // 6
    virtual int32_t GetTableSkip(int32_t index) = 0;                                  // 7
    virtual void AddTable(UID table, UID thread, int32_t key) = 0;                    // 8
    virtual void RemoveTable(UID table) = 0;                                          // 9
    virtual void ReplaceTable(UID table, UID thread, int32_t key) = 0;                // 10
    virtual void Reserved11() {}                                                      // 11

protected:
    ~ITableTextRanges() = default;
};

// Whether the text of the story that holds the table runs vertically (the
// story's options); false without a story.
inline bool TableStoryIsVertical(IZelUnknown* table)
{
    InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
    InterfacePtr<ITextModel> story(link ? link->QueryStoryTextModel() : nullptr);
    InterfacePtr<IStoryOptions> options(story, IStoryOptions::kDefaultIID);
    return options && options->IsVertical() != kFalse;
}

} // namespace gridmere
