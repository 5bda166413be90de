// The style-name table load command: loads the named lists of another
// document (styles, CJK tables, composite fonts) into the destination
// workspace inside one command sequence, with a progress bar the user may
// cancel. A deriving command copies one list (LoadNameList); this base
// finds or opens the source document, counts, drives the bar and groups
// the undo: a loader that stops (the user cancelled) rolls back every list
// loaded so far, and a source that cannot be opened changes nothing.
//
// The command's boss carries ISysFileData 0xe03 (the source file), IIntData
// 0x1002 (the load choice) and, optionally, IUIDData 0x1004 (the
// destination; absent: no database). The processor makes the load one undo
// step, so Undo and Redo have nothing of their own to do.
#pragma once

#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/RangeProgressBar.h"

#include <memory>
#include <vector>

namespace quillet {

// The load choice (IIntData 0x1002 on the command) and the workspace lists
// each loads, in this order.
class ILoadStyleCmdData {
public:
    static constexpr ZelIID kDefaultIID{0x1002};
    enum LoadChoice : int32_t {
        kParagraphStyles = 0,     // 0x21a
        kCharacterStyles = 1,     // 0x219
        kParagraphAndCharacter = 2,
        kList0xcd12 = 3,          // 0xcd12
        kMojikumiTables = 4,      // 0x4204
        kTsumeTables = 5,         // 0x4209
        kKinsokuTables = 6,       // 0x4207
        kCompositeFonts = 7,      // 0xcb04
        kCJKTablesAndFonts = 8,   // 0xcd12, 0x4204, 0x4209, 0x4207, 0xcb04
        kList0x11603 = 9,         // 0x11603
    };
};

// The lists a choice loads, in order; empty for an unknown choice.
std::vector<ZelIID> ListsOfChoice(int32_t choice);

class CLoadStyleNameTableCmd : public Command {
public:
    explicit CLoadStyleNameTableCmd(IZelUnknown* boss);
    CLoadStyleNameTableCmd(const CLoadStyleNameTableCmd& other);
    CLoadStyleNameTableCmd& operator=(const CLoadStyleNameTableCmd& other);
    ~CLoadStyleNameTableCmd() override;

    bool16 LowMemIsOK() const { return kFalse; }

protected:
    void Do() override;
    void Undo() override {}
    void Redo() override {}
    ZelString* CreateName() override;

    // One list of the source document's workspace copied into the
    // destination; true stops the load (the user cancelled).
    virtual bool16 LoadNameList(IDocument* source, IDataBase* sourceDB, ZelIID listIID) = 0;
    // "Style" / "style"; a deriving command may name its own kind.
    virtual ZelString GetSimpleName(bool16 capitalised);
    // 0 when loaded; 1 for missing data or documents; the open command's
    // code when the source cannot be opened; the last loader's answer.
    virtual int32_t LoadStyleTable();
    virtual void StartProgressBar(int32_t count);
    // Moves the bar to done and says so in its task text; true when the user
    // cancelled. False without a bar.
    virtual bool16 ProgressBarInAction(int32_t done);
    virtual void StopProgressBar();
    // What a choice loads, counted in the source document's workspace lists
    // (each list's count); 0 for an unknown choice or a missing list.
    virtual int32_t CountStyles(IDocument* source, ILoadStyleCmdData::LoadChoice choice);

    // Filled by the deriving loader; emptied at the start of every load.
    std::vector<UID> fLoadedItems;
    std::unique_ptr<RangeProgressBar> fProgressBar;
    // The running count the loader advances and hands ProgressBarInAction.
    int32_t fProgressPosition = 0;

    // The destination given in IUIDData 0x1004, or (no database, kInvalidUID).
    UIDRef GetDestination();
};

} // namespace quillet
