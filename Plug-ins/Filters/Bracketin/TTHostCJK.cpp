/*
 * Gives the tagged-text import access to a document's kinsoku tables, mojikumi tables and
 * composite fonts. Entries are found by name in the workspace's lists and made by commands, after
 * which the setters fill them through their UIDs. A composite font takes more: its components are
 * written in a transaction, a command writes its font file, and the host's font list and menus are
 * brought up to date. Missing lists and tables lead to kInvalidUID or to no change.
 */
#include "Plug-ins/Filters/Bracketin/TTHostCJK.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IZelFont.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WideString.h"


namespace bracketin {

namespace {

// The font manager's wait after a composite font is announced: at most 200
// ticks of 1/60 second on the host's clock.
constexpr int32_t kFontWaitTicks = 200;

ZelIID ListIID(TTCJKResources::Kind kind)
{
    switch (kind) {
    case TTCJKResources::kKinsoku: return IKinsokuTableList::kDefaultIID;
    case TTCJKResources::kMojikumi: return IMojikumiTableList::kDefaultIID;
    case TTCJKResources::kCompositeFont: break;
    }
    return ICompositeFontList::kDefaultIID;
}

// Joins surrogate pairs, so that neighbouring characters differ by 1 beyond 0xFFFF too: D83D DE00
// gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner is kept as its own
// value.
std::u32string CodePoints(const std::u16string& text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < text.size() && text[i + 1] >= 0xdc00 && text[i + 1] < 0xe000)
            out.push_back(0x10000 + ((char32_t(c) - 0xd800) << 10) + (text[++i] - 0xdc00));
        else
            out.push_back(c);
    }
    return out;
}

// cmd may be null here: the callers ask for their data first and test the command and the data
// together afterwards.
template <class Data>
InterfacePtr<Data> DataOf(ICommand* cmd)
{
    return InterfacePtr<Data>(cmd, Data::kDefaultIID);
}

} // namespace

std::unique_ptr<TTHostCJK> TTHostCJK::For(IDataBase* db, UID workspace, IZelUnknown* host)
{
    if (!db)
        return nullptr;
    // One list is enough for an object; the methods check again for the kind they are asked about.
    for (Kind kind : {kKinsoku, kMojikumi, kCompositeFont})
        if (InterfacePtr<IZelUnknown>(db, workspace, ListIID(kind)))
            return std::unique_ptr<TTHostCJK>(new TTHostCJK(db, workspace, host));
    return nullptr;
}

// Both a missing list and an unknown kind end in kInvalidUID. The composite-font list names its
// lookup differently, so the kinds cannot share one call.
UID TTHostCJK::Find(Kind kind, const std::string& name)
{
    const ZelString n(name);
    switch (kind) {
    case kKinsoku:
        if (InterfacePtr<IKinsokuTableList> list{m_db, m_workspace, IKinsokuTableList::kDefaultIID})
            return list->LookupByName(n);
        break;
    case kMojikumi:
        if (InterfacePtr<IMojikumiTableList> list{m_db, m_workspace, IMojikumiTableList::kDefaultIID})
            return list->LookupByName(n);
        break;
    case kCompositeFont:
        if (InterfacePtr<ICompositeFontList> list{m_db, m_workspace, ICompositeFontList::kDefaultIID})
            return list->FindEntryByName(n);
        break;
    }
    return kInvalidUID;
}

UID TTHostCJK::Default(Kind kind)
{
    switch (kind) {
    case kKinsoku:
        if (InterfacePtr<IKinsokuTableList> list{m_db, m_workspace, IKinsokuTableList::kDefaultIID})
            return list->GetDefault();
        break;
    case kMojikumi:
        if (InterfacePtr<IMojikumiTableList> list{m_db, m_workspace, IMojikumiTableList::kDefaultIID})
            return list->GetDefault();
        break;
    case kCompositeFont:
        if (InterfacePtr<ICompositeFontList> list{m_db, m_workspace, ICompositeFontList::kDefaultIID})
            return list->GetDefaultStyleUID();
        break;
    }
    return kInvalidUID;
}

// Makes an empty entry through the kind's create command and returns its UID, or kInvalidUID if a
// step fails.
UID TTHostCJK::Create(Kind kind, const std::string& name)
{
    // Tested before the command is made, so nothing is created for a workspace without a list to
    // hold it.
    if (!InterfacePtr<IZelUnknown>(m_db, m_workspace, ListIID(kind)))
        return kInvalidUID;
    const ClassID cls = kind == kKinsoku    ? kKinsokuTableCreateCmdBoss
                        : kind == kMojikumi ? kMojikumiTableCreateCmdBoss
                                            : kCreateCompositeFontCmdBoss;
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> cmd(cmds ? cmds->CreateCommand(cls) : nullptr);
    InterfacePtr<IUIDData> source = DataOf<IUIDData>(cmd.get());
    InterfacePtr<IStringData> named = DataOf<IStringData>(cmd.get());
    if (!cmd || !source || !named)
        return kInvalidUID;
    source->Set(UIDRef(m_db, kInvalidUID)); // a new table, not a copy
    named->Set(ZelString(name));
    // A composite font needs more than a name: it is based on the list's default font, from which
    // the standard components that StandardComponent looks for can come.
    if (kind == kCompositeFont) {
        InterfacePtr<ICompositeFontData> data = DataOf<ICompositeFontData>(cmd.get());
        if (!data)
            return kInvalidUID;
        data->SetName(ZelString(name));
        data->SetContext(m_db->GetRootBoss());
        data->SetBasedOnUID(Default(kCompositeFont));
    }
    cmd->SetItemList(UIDList(m_db, {m_workspace}));
    if (cmds->ProcessCommand(cmd) != 0)
        return kInvalidUID;
    // The command is not asked for the new UID; the entry is looked up by the name it was given.
    return Find(kind, name);
}

// The sets come in the order not-begin, not-end, hanging, not-separate.
void TTHostCJK::SetKinsoku(UID table, const std::u16string (&sets)[4])
{
    InterfacePtr<IKinsokuTable> kinsoku(m_db, table, IKinsokuTable::kDefaultIID);
    if (!kinsoku)
        return;
    // Everything is cleared first, so a set that is empty in the file is left cleared and does not
    // keep the table's old characters.
    kinsoku->ClearAll();
    if (!sets[0].empty())
        kinsoku->SetNotBeginCharacters(WideString(sets[0]));
    if (!sets[1].empty())
        kinsoku->SetNotEndCharacters(WideString(sets[1]));
    if (!sets[2].empty())
        kinsoku->SetHangingCharacters(WideString(sets[2]));
    if (!sets[3].empty())
        kinsoku->SetNotSeparateCharacters(WideString(sets[3]));
}

void TTHostCJK::SetMojikumiCell(UID table, int32_t kind, int32_t first, int32_t second, const MojikumiAki& cell)
{
    if (InterfacePtr<IMojikumiTable> mojikumi{m_db, table, IMojikumiTable::kDefaultIID})
        mojikumi->SetAki(kind, first, second, cell);
}

UID DocumentFontFamily(IDataBase* db, UID workspace, const std::string& name)
{
    InterfacePtr<IFontFamilyList> families(db, workspace, IFontFamilyList::kDefaultIID);
    return families && !name.empty() ? families->GetFontFamilyUID(ZelString(name), 1) : kInvalidUID;
}

UID TTHostCJK::FontFamily(const std::string& name) { return DocumentFontFamily(m_db, m_workspace, name); }

// A standard entry's component: the one the font took over from its
// template; a font without one at that index (an empty template) gets a new
// component of the class's name, which the template would have given.
InterfacePtr<ICompositeFontComponent> StandardComponent(ICompositeFontData& data, size_t index)
{
    // In the order of the first six entries; index must be below 6.
    static const char* const kClassNames[] = {"Kanji", "Kana", "Punctuation", "Symbols", "Alphabetic", "Numbers"};
    InterfacePtr<ICompositeFontComponent> component(data.QueryComponent(int32_t(index)));
    // A component is appended only when it would land at this very index. With two components,
    // index 2 gets a new one, but index 4 returns null, and SetCompositeFont skips that entry.
    if (component || size_t(data.CountComponents()) != index)
        return component;
    component = InterfacePtr<ICompositeFontComponent>(data.AddNewComponent());
    if (component)
        component->SetName(ZelString(kClassNames[index]), kTrue);
    return component;
}

// Entries 0 to 5 are the standard classes, those from 6 on custom sets with a name and characters
// of their own. The components must be complete before the font file is written and the menus are
// refreshed.
void TTHostCJK::SetCompositeFont(UID font, const std::vector<TTCompositeFontEntry>& entries)
{
    InterfacePtr<ICompositeFontData> data(m_db, font, ICompositeFontData::kDefaultIID);
    if (!data)
        return;
    // The loop up to EndTransaction has no return, only continue, so the transaction is closed on
    // every path.
    m_db->BeginTransaction("Composite Font");
    for (size_t i = 0; i < entries.size(); ++i) {
        const TTCompositeFontEntry& e = entries[i];
        InterfacePtr<ICompositeFontComponent> component =
            i < 6 ? StandardComponent(*data, i) : InterfacePtr<ICompositeFontComponent>(data->AddNewComponent());
        if (!component)
            continue;
        if (i >= 6)
            component->SetName(ZelString(e.name));
        // Without a family both font and style are left as they are, since the style name belongs
        // to the family; size, shift and scales are still set.
        if (e.family != kInvalidUID) {
            component->SetFontUID(e.family);
            component->SetStyleName(ZelString(e.style));
        }
        component->SetSize(e.size);
        component->SetBaseline(e.baselineShift);
        component->SetHorizontalScale(e.horizontalScale);
        component->SetVerticalScale(e.verticalScale);
        if (i < 6)
            continue;
        // A custom set's characters map to themselves (flag 0), as runs of
        // consecutive codes; the component's codes are 16-bit.
        const std::u32string codes = CodePoints(e.characters);
        // Codes 3042 3043 3044 3050 give the runs 3042-3044 and 3050-3050. Only a step of exactly
        // 1 upwards extends a run, so repeated or descending characters start new ones.
        for (size_t k = 0; k < codes.size();) {
            size_t end = k + 1;
            while (end < codes.size() && codes[end] == codes[end - 1] + 1)
                ++end;
            // Codes rise within a run, so its last one is the largest: if that fits in 16 bits,
            // all do. Otherwise the whole run is left out.
            if (codes[end - 1] <= 0xffff)
                component->AddRange(uint16_t(codes[k]), uint16_t(codes[end - 1]), uint16_t(codes[k]), 0);
            k = end;
        }
    }
    m_db->EndTransaction();

    InterfacePtr<IFontMgr> fonts(m_host, IFontMgr::kDefaultIID);
    // Read before the file command runs, so that the wait below has the earlier state to compare
    // with. Without a font manager the wait is skipped.
    const int32_t before = fonts ? fonts->GetFontListState(0) : 0;
    Utils<ICmdUtils> cmds;
    // The font file, so the font engine knows the new font: the file
    // command takes the font by its name in the workspace's list.
    InterfacePtr<ICommand> cmd(cmds ? cmds->CreateCommand(kWriteCompositeFontFileCmdBoss) : nullptr);
    InterfacePtr<IUIDData> target = DataOf<IUIDData>(cmd.get());
    InterfacePtr<ICompositeFontData> description = DataOf<ICompositeFontData>(cmd.get());
    if (cmd && target && description) {
        target->Set(UIDRef(m_db, font));
        // The command gets the name, base font and context that the stored font has now.
        description->SetName(data->GetName());
        description->SetBasedOnUID(data->GetBasedOnUID());
        description->SetContext(data->GetContext());
        cmd->SetItemList(UIDList(m_db, {m_workspace}));
        // A failed font file does not fail the import: the error code is reset, and the components
        // already written stay in the document.
        if (cmds->ProcessCommand(cmd) != 0)
            ErrorUtils::ZelSetGlobalErrorCode(0);
    }
    // The font reaches the font list when the manager has seen it; a host
    // without such a change stops waiting after 200 ticks.
    if (InterfacePtr<IFontFolderService> folder{m_host, IFontFolderService::kDefaultIID}; folder && fonts)
        (void)folder->WaitForFontList(before, kFontWaitTicks, 1);
    // Comes after the wait, so the menus are rebuilt when the new font has had its chance to reach
    // the list.
    if (InterfacePtr<IFontMenuService> menus{m_host, IFontMenuService::kDefaultIID}) {
        menus->RefreshFontMenus();
        menus->UpdateFontMenus(0);
    }
}

} // namespace bracketin
