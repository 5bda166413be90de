// The generic style list: the ordered references, the operations that run
// the kind's commands, styles files, and descriptions as text.
#include "Platform/Public/IStyles.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <string>

namespace {

ZelString NameOf(const UIDRef& style)
{
    InterfacePtr<IStringData> name(style, IStringData::kDefaultIID);
    return name ? name->GetString() : ZelString();
}

} // namespace

ZelString CGenStyleListMgr::GetNthStyleName(int32_t n) { return NameOf(GetNthStyleRef(n)); }

// A position outside the list gives a reference with the database but kInvalidUID, so callers have
// to test the UID.
UIDRef CGenStyleListMgr::GetNthStyleRef(int32_t n)
{
    IDataBase* db = ::GetDataBase(this);
    return n >= 0 && n < m_styles.Length() ? UIDRef(db, m_styles[n]) : UIDRef(db, kInvalidUID);
}

// A style without a lock interface counts as editable. A position outside the list does not,
// because its UID is invalid.
bool16 CGenStyleListMgr::IsNthStyleEditable(int32_t n)
{
    const UIDRef ref = GetNthStyleRef(n);
    InterfacePtr<IGenStyleLockInfo> lock(ref, GetLockInfoIID());
    return ref.GetUID() != kInvalidUID && !(lock && lock->GetEditLock());
}

bool16 CGenStyleListMgr::IsNthStyleDeleteable(int32_t n)
{
    const UIDRef ref = GetNthStyleRef(n);
    InterfacePtr<IGenStyleLockInfo> lock(ref, GetLockInfoIID());
    return ref.GetUID() != kInvalidUID && !(lock && lock->GetDeleteLock());
}

// Fills the command's data interface before the command is processed, with this list's home as the
// target workspace. The result is the command's own, and 0 means success to the callers that test
// it.
int32_t CGenStyleListMgr::RunStyleCommand(ClassID cls, const ZelString& name, int32_t index, const UIDRef& source)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    InterfacePtr<IGenericStyleCmdData> data(cmd, IGenericStyleCmdData::kDefaultIID);
    if (!cmd || !data)
        return IErrorUtils::kFailure;
    data->SetName(name);
    data->SetIndex(index);
    data->SetSourceWorkspace(source);
    data->SetTargetWorkspace(Home());
    return CmdUtils::ProcessCommand(cmd);
}

int32_t CGenStyleListMgr::SetNthStyleName(int32_t n, const ZelString& name)
{
    if (n < 0 || n >= m_styles.Length())
        return IErrorUtils::kFailure;
    return RunStyleCommand(GetSetStyleNameCmdClass(), name, n, Home());
}

// Edits the UID vector in place, without a command, so it has to mark the object dirty itself. A
// negative position or one at or past the end appends: with three styles, 1 puts the new one
// second, while -1 and 3 put it last.
void CGenStyleListMgr::ListInsert(const UIDRef& style, int32_t position)
{
    if (style.GetUID() == kInvalidUID)
        return;
    auto& uids = const_cast<std::vector<UID>&>(m_styles.UIDs());
    if (position < 0 || position >= int32_t(uids.size()))
        uids.push_back(style.GetUID());
    else
        uids.insert(uids.begin() + position, style.GetUID());
    ZelUnknownDirty();
}

// Takes the UID out of the list but does nothing to the style object it names.
void CGenStyleListMgr::ListRemove(int32_t n)
{
    if (n < 0 || n >= m_styles.Length())
        return;
    auto& uids = const_cast<std::vector<UID>&>(m_styles.UIDs());
    uids.erase(uids.begin() + n);
    ZelUnknownDirty();
}

// Where two styles share a name, the one earlier in the list is found.
int32_t CGenStyleListMgr::GetStyleIndexByName(const ZelString& name)
{
    for (int32_t i = 0; i < m_styles.Length(); ++i)
        if (GetNthStyleName(i) == name)
            return i;
    return -1;
}

// base, base copy, base copy 2 ... as the host names copies; an empty base
// gives "Style 1", "Style 2" ...
ZelString CGenStyleListMgr::GetUniqueStyleName(const ZelString& base)
{
    const std::string b = base.GetPlatformString();
    auto candidate = [&](int32_t i) {
        if (b.empty())
            return ZelString("Style " + std::to_string(i));
        return ZelString(i == 0 ? b : i == 1 ? b + " copy" : b + " copy " + std::to_string(i));
    };
    // With "Body" and "Body copy" in the list, 0 and 1 are taken and 2 gives "Body copy 2". An
    // empty base starts at 1, so its first name is "Style 1". The loop ends because the candidates
    // differ from each other and the list is finite.
    for (int32_t i = b.empty() ? 1 : 0;; ++i) {
        ZelString name = candidate(i);
        if (GetStyleIndexByName(name) < 0)
            return name;
    }
}

// Runs the same command as CopyNthStyle, but with -1 where that passes the position of the style
// to copy.
int32_t CGenStyleListMgr::AddStyle(const ZelString& name)
{
    return RunStyleCommand(GetAddStyleCmdClass(), name, -1, Home());
}

int32_t CGenStyleListMgr::CopyNthStyle(int32_t n, const ZelString& name)
{
    if (n < 0 || n >= m_styles.Length())
        return IErrorUtils::kFailure;
    return RunStyleCommand(GetAddStyleCmdClass(), name, n, Home());
}

int32_t CGenStyleListMgr::DeleteNthStyle(int32_t n)
{
    if (n < 0 || n >= m_styles.Length())
        return IErrorUtils::kFailure;
    return RunStyleCommand(GetDeleteStyleCmdClass(), ZelString(), n, Home());
}

int32_t CGenStyleListMgr::ImportStyles(const SysFile& file)
{
    Utils<IStylesFileUtils> files;
    ZelString reason;
    IDataBase* db = files ? files->OpenStylesFile(file, GetStyleListClass(), &reason) : nullptr;
    InterfacePtr<IGenericStyleListMgr> source(db, db ? db->GetRootUID() : kInvalidUID, GetStyleListIID());
    bool fits = source != nullptr;
    // Every style's class is checked before the first command runs, so a file with one style of
    // another kind adds nothing at all.
    for (int32_t i = 0; fits && i < source->GetNumStyles(); ++i)
        fits = db->GetClass(source->GetNthStyleRef(i).GetUID()) == GetStyleClass();
    if (!fits) {
        if (files && db)
            files->CloseStylesFile(db);
        ZelString key;
        if (GetUIString(10, &key))
            ShowAlert(key);
        return IErrorUtils::kFailure;
    }
    // One sequence spans all the styles: the first failing command stops the loop, and the
    // sequence is then aborted instead of ended.
    ICommandSequence* seq = Utils<ICmdUtils>()->BeginCommandSequence();
    int32_t result = 0;
    const UIDRef from(db, db->GetRootUID());
    // The free name is looked up anew for each style, just before its command, so it takes account
    // of the list as the earlier commands left it. A "Body" from the file becomes "Body copy" when
    // the list already has a "Body".
    for (int32_t i = 0; result == 0 && i < source->GetNumStyles(); ++i)
        result = RunStyleCommand(GetAddStyleCmdClass(), GetUniqueStyleName(source->GetNthStyleName(i)), i, from);
    if (result == 0)
        Utils<ICmdUtils>()->EndCommandSequence(seq);
    else
        Utils<ICmdUtils>()->AbortCommandSequence(seq);
    source = InterfacePtr<IGenericStyleListMgr>();
    files->CloseStylesFile(db);
    return result;
}

// Copies styles into a new styles file and writes it to disk only when every command succeeded.
// Names go over unchanged, with no search for a free one.
int32_t CGenStyleListMgr::ExportStyles(const SysFile& file, const std::vector<int32_t>& positions)
{
    Utils<IStylesFileUtils> files;
    IDataBase* db = files ? files->NewStylesFile(GetStyleListClass()) : nullptr;
    if (!db)
        return IErrorUtils::kFailure;
    InterfacePtr<IGenericStyleListMgr> target(db, db->GetRootUID(), GetStyleListIID());
    std::vector<int32_t> all = positions;
    // No positions means the whole list, in list order.
    if (all.empty())
        for (int32_t i = 0; i < m_styles.Length(); ++i)
            all.push_back(i);
    int32_t result = target ? 0 : IErrorUtils::kFailure;
    for (int32_t n : all) {
        if (result != 0)
            break;
        // Built here and not through RunStyleCommand, which would set this list's home as the
        // target; the target must be the root of the new file.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(GetAddStyleCmdClass()));
        InterfacePtr<IGenericStyleCmdData> data(cmd, IGenericStyleCmdData::kDefaultIID);
        if (!data || n < 0 || n >= m_styles.Length()) {
            result = IErrorUtils::kFailure;
            break;
        }
        data->SetName(GetNthStyleName(n));
        data->SetIndex(n);
        data->SetSourceWorkspace(Home());
        data->SetTargetWorkspace(UIDRef(db, db->GetRootUID()));
        result = CmdUtils::ProcessCommand(cmd);
    }
    // Lets go of the interface on the file's root object before the database behind it is saved
    // and closed.
    target = InterfacePtr<IGenericStyleListMgr>();
    if (result == 0 && !files->SaveStylesFile(db, file))
        result = IErrorUtils::kFailure;
    files->CloseStylesFile(db);
    return result;
}

ZelString CGenStyleListMgr::GetNthStyleDescriptionText(int32_t n)
{
    InterfacePtr<IDescription> description(QueryNthStyleDescription(n));
    if (!description)
        return ZelString();
    ZelString format;
    GetDescriptionFormat(&format);
    // The format is translated before the text goes in, so the lookup sees the bare key and not a
    // string already filled with style data.
    format.Translate();
    ZelString separator = GetListSeparator();
    ZelString lines = description->GetText(separator);
    ReplaceStringParameters(&format, &lines);
    return format;
}

void CGenStyleListMgr::ReadWrite(IZelStream* stream, ImplementationID) { m_styles.ReadWrite(stream); }
