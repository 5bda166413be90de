// What a selection answers about the text it covers, one text range at a
// time (ISelectionTextWalk 0x278) or as lists of ranges
// (ISelectionTextRanges 0x290): a selection of table cells answers the
// text of its cells in the story that holds the table.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"

#include <vector>

namespace Marrowby {

// A stretch [start, end) of a story's text; the range holds a reference to
// the text model.
struct TextRange {
    TextRange() = default;
    TextRange(ITextModel* textModel, int32_t from, int32_t to, int32_t extra = 0)
        : model(textModel), start(from), end(to), reserved(extra)
    {
        if (model)
            model->AddRef();
    }
    InterfacePtr<ITextModel> model;
    int32_t start = 0;
    int32_t end = 0;
    int32_t reserved = 0;
};

// A list of ranges made with new by the operation that answers it; the
// caller deletes it.
using TextRangeList = std::vector<TextRange>;

} // namespace Marrowby

class ISelectionTextWalk : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x278};
    // 3: the first range (its story, start and end); false when there is
    // none. The flag, when given, is set to 0.
    virtual bool16 GetFirstRange(UIDRef& story, int32_t& start, int32_t& end, int16_t* flag = nullptr) = 0;
    // 4: the next range after GetFirstRange; false when there is no more, or
    // before a first range was given.
    virtual bool16 GetNextRange(UIDRef& story, int32_t& start, int32_t& end, int16_t* flag = nullptr) = 0;

protected:
    ~ISelectionTextWalk() = default;
};

class ISelectionTextRanges : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x290};
    // 3: one range per stretch of the selection's text; never null.
    virtual Marrowby::TextRangeList* QueryCellRanges() = 0;
    // 4: the same ranges, each split where a story thread ends.
    virtual Marrowby::TextRangeList* QueryThreadRanges() = 0;

protected:
    ~ISelectionTextRanges() = default;
};
