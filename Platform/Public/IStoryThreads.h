// Story threads as the text engine sees them: each stretch of a story's text
// belongs to one thread, named by its dictionary (the object that keeps it:
// the story itself for its primary thread, a table for its cells' text) and
// a key inside that dictionary.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/TextUndo.h"

class IParcelList;
class ITextModel;

// ITextStoryThread (0x271): one thread's object (the story's own for the
// primary thread; a cell's text content for a table cell).
class ITextStoryThread : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x271};
    // 3: the parcels the thread's text is composed in (the story's parcel
    // list for the primary thread, the cell's for a cell), one reference.
    virtual IParcelList* QueryParcelList() { return nullptr; }
    virtual UID GetDictUID() = 0;                     // 4: the thread's dictionary
    virtual int32_t GetDictKey() = 0;                 // 5: its key there
    // 6: where the thread's text starts in its story, its length in *span;
    // -1 and 0 when the story has no such thread.
    virtual int32_t GetTextStart(int32_t* span)
    {
        if (span)
            *span = 0;
        return -1;
    }
    // 7: the end of its text (start + span), by the same lookup.
    virtual int32_t GetTextEnd(int32_t* span)
    {
        const int32_t start = GetTextStart(span);
        return start < 0 ? -1 : start + (span ? *span : 0);
    }
    // 8: as 6.
    virtual int32_t GetTextStart2(int32_t* span) { return GetTextStart(span); }
    // 9: the story that holds the thread, one reference; null when none.
    virtual ITextModel* QueryTextModel() { return nullptr; }

protected:
    ~ITextStoryThread() = default;
};

// IThreadTextDamage (0x28f), on a thread's object other than the story's own
// (a table cell's content): the story tells it that text of its thread was
// damaged (it looks different, or text came or went, and an undo or redo of
// either), so that whatever composes that thread (the cell's rows) composes
// it again. The story's frame list
// composes only the primary thread.
class IThreadTextDamage : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x28f};
    // 3: the thread's text composes again from its parcel of that index
    // (the story, which does not know the thread's parcels, gives 0).
    virtual void Damage(int32_t parcel) = 0;

protected:
    ~IThreadTextDamage() = default;
};

// ITextStoryThreadDict (0x26c): a dictionary of threads (the table).
class ITextStoryThreadDict : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x26c};
    // 3: the thread of the key, one reference; null when there is none.
    virtual IZelUnknown* QueryThread(int32_t key) = 0;
    // 4: the dictionary's stretch of its story; found is kFalse when it has none.
    virtual RangeData GetTextRange(bool16* found) = 0;
    // 5: the range of its threads' text (its start is where the first begins).
    virtual void GetCellTextRange(RangeData* out) = 0;
    virtual int32_t FirstKey() = 0;                   // 6: -1 when there is none
    virtual int32_t NextKey() = 0;                    // 7: -1 at the end

protected:
    ~ITextStoryThreadDict() = default;
};

// IStoryTableThreads (0x2ff) on the story: the tables whose cells keep
// threads in it.
class IStoryTableThreads : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2ff};
    virtual void RegisterTable(UID table) = 0;        // 3: a listed one stays listed once
    virtual void UnregisterTable(UID table) = 0;      // 4
    // 5: the thread dictionary of a registered table (the table itself),
    // else kInvalidUID.
    virtual UID GetTableThread(UID table) = 0;
    virtual int32_t CountTables() = 0;                // 6
    virtual UID GetNthTable(int32_t n) = 0;           // 7: kInvalidUID outside

protected:
    ~IStoryTableThreads() = default;
};
