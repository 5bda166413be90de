// The font-file commands of composite fonts: write a font's file into the
// composite-font folder, delete one, write the placeholder font. None is
// undoable (they change files, not the document); each answers through the
// host's global error code.
//
// Traps: a font file is written whole to a temporary of the folder (a name
// with a leading ".", which the font engine passes over) and renamed onto
// its name, so a write that fails leaves no half-written file; the rename
// fails while the engine holds the old file, and the release procedure runs
// once before the second try. Only plain names are joined to the folder.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/FileUtils.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/StreamUtil.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/Files.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Mosaicor/MosaicorIDs.h"
#include "Required/Mosaicor/commands/FontFolder.h"
#include "Required/Mosaicor/model/CompositeFontFile.h"

#include <string>
#include <string_view>

namespace mosaicor {
namespace {

// A file name taken from a PostScript name this long or longer is cut and
// made unique in the folder.
constexpr size_t kLongFileName = 28;
constexpr size_t kCutFileName = 26;
constexpr int32_t kMaxUniqueTries = 10000;

// Characters cut from the end of the candidate before "-N" is appended.
size_t CutBefore(int32_t n)
{
    if (n <= 1 || n > 10000)
        return 0;
    if (n <= 10)
        return 2;
    if (n <= 100)
        return 4;
    if (n <= 1000)
        return 5;
    return 6;
}

// The long name cut to its base and numbered until no file of the folder
// has it; empty when every try is taken.
std::string UniqueLongName(const std::string& folder, const std::string& name)
{
    std::string candidate = name.substr(0, kCutFileName);
    for (int32_t n = 1; n <= kMaxUniqueTries; ++n) {
        candidate.resize(candidate.size() - std::min(candidate.size(), CutBefore(n)));
        candidate += "-" + std::to_string(n);
        if (!FileExists(folder + "\\" + candidate))
            return candidate;
    }
    return {};
}

// Writes the font's file through a temporary of the folder; 0 or an error.
int32_t WriteFontFileReplacing(ICompositeFontData& font, const std::string& folder, const std::string& name)
{
    const std::string target = folder + "\\" + name;
    ZelString temp(win32::ToNativePath(folder) + "/.writing-" + name);
    WFileUtility::SetUniqueName(temp);
    InterfacePtr<IZelStream> stream(StreamUtil::CreateFileStreamWrite(FileUtils::OpenNewFile(temp)));
    if (!stream)
        return kCompositeFontFileOpenError;
    int32_t result = font.ReadWriteFontFile(stream.get());
    stream->Flush();
    if (result == 0 && stream->GetStreamState() != kStreamStateGood)
        result = kCompositeFontFileOpenError;
    stream = InterfacePtr<IZelStream>(); // closes the file
    const std::string written = win32::ToWindowsPath(temp.GetPlatformString());
    if (result == 0 && !win32::MoveFileExA(written.c_str(), target.c_str(), win32::MOVEFILE_REPLACE_EXISTING)) {
        (void)ReleaseFontFile(target);
        if (!win32::MoveFileExA(written.c_str(), target.c_str(), win32::MOVEFILE_REPLACE_EXISTING))
            result = kCompositeFontFileOpenError;
    }
    if (FileExists(written))
        (void)win32::DeleteFileA(written.c_str());
    return result;
}

// Writes the file of the composite font the description names, in the
// workspace of the item list, and gives the font the file's name.
class CWriteCompositeFontFileCmd final : public Command {
public:
    explicit CWriteCompositeFontFileCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        const int32_t result = Write();
        if (result != 0) {
            m_usesPostScriptName = 0;
            m_generatedName = ZelString();
            ErrorUtils::ZelSetGlobalErrorCode(result);
        }
    }
    ZelString* CreateName() override { return new ZelString("Write a composite font file"); }

private:
    int32_t Write()
    {
        std::string folder;
        if (!MakeCompositeFontFolder(folder))
            return kCompositeFontFileWriteError;
        InterfacePtr<ICompositeFontData> description(this, ICompositeFontData::kDefaultIID);
        const UIDList* items = GetItemList();
        if (!description || !items || items->Length() < 1 || !items->GetDataBase())
            return kCompositeFontFileWriteError;
        IDataBase* db = items->GetDataBase();
        InterfacePtr<ICompositeFontList> list(db, (*items)[0], ICompositeFontList::kDefaultIID);
        const UID uid = list ? list->FindEntryByName(description->GetName()) : kInvalidUID;
        InterfacePtr<ICompositeFontData> font(db, uid, ICompositeFontData::kDefaultIID);
        if (!font)
            return kCompositeFontFileWriteError;

        const std::string name = FileNameFor(*font, folder);
        if (name.empty())
            return kCompositeFontFileWriteError;
        m_generatedName = ZelString(name);
        font->SetFileName(m_generatedName);
        const std::string target = folder + "\\" + name;
        const int32_t result = WriteFontFileReplacing(*font, folder, name);
        if (const std::string dummy = folder + "\\" + std::string(kPlaceholderFileName); FileExists(dummy))
            (void)win32::DeleteFileA(dummy.c_str());
        if (result != 0 && FileExists(target))
            (void)win32::DeleteFileA(target.c_str());
        return result;
    }

    // The display name on a Japanese user interface when it is a plain file
    // name without "<", its "QTC-" form when it is not plain; elsewhere the
    // PostScript name (the "QTC-" form when that is no plain name). A long
    // name is cut and made unique.
    std::string FileNameFor(ICompositeFontData& font, const std::string& folder)
    {
        const std::string display = font.GetName().GetPlatformString();
        m_usesPostScriptName = 0;
        const bool japanese = WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet;
        if (japanese && display.find('<') == std::string::npos && IsPlainFileName(display))
            return display;
        m_usesPostScriptName = 1;
        std::string name = japanese ? std::string() : font.GetPostScriptName().GetPlatformString();
        if (!IsPlainFileName(name))
            name = font.GetFamilyPostScriptName().GetPlatformString();
        if (!IsPlainFileName(name))
            return {};
        return name.size() >= kLongFileName ? UniqueLongName(folder, name) : name;
    }

    int16_t m_usesPostScriptName = 0;
    ZelString m_generatedName;
};

// Deletes the font file the text data names from the folder, releasing it
// from the font engine when the first delete leaves it. A name that is not
// plain deletes nothing and fails.
class CDeleteCompositeFontFileCmd final : public Command {
public:
    explicit CDeleteCompositeFontFileCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        InterfacePtr<IStringData> name(this, IStringData::kDefaultIID);
        std::string path;
        if (!name || !GetCompositeFontFilePath(path, name->GetString().GetPlatformString())) {
            if (name && !name->GetString().IsEmpty())
                ErrorUtils::ZelSetGlobalErrorCode(kCompositeFontFileDeleteError);
            return;
        }
        std::string folder;
        if (!GetCompositeFontFolder(folder) || win32::IsSymbolicLinkA(folder.c_str()))
            return ErrorUtils::ZelSetGlobalErrorCode(kCompositeFontFileDeleteError);
        if (!FileExists(path))
            return;
        (void)win32::DeleteFileA(path.c_str());
        if (FileExists(path)) {
            (void)ReleaseFontFile(path);
            (void)win32::DeleteFileA(path.c_str());
        }
        if (FileExists(path) && FileSize(path) > 0)
            ErrorUtils::ZelSetGlobalErrorCode(kCompositeFontFileDeleteError);
    }
    ZelString* CreateName() override { return new ZelString("Delete a composite font file"); }
};

// Writes the placeholder font "dummyFont" (or "dummyFont" and the integer
// data's number) into the folder.
class CCompositeFontPlaceholderCmd final : public Command {
public:
    explicit CCompositeFontPlaceholderCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        std::string folder;
        if (!GetCompositeFontFolder(folder))
            return ErrorUtils::ZelSetGlobalErrorCode(kCompositeFontFolderError);
        if (!MakeCompositeFontFolder(folder))
            return ErrorUtils::ZelSetGlobalErrorCode(kCompositeFontFolderCreateError);
        std::string name(kPlaceholderFileName);
        if (InterfacePtr<IIntData> number{this, IIntData::kDefaultIID}; number && number->Get() != 0)
            name += std::to_string(number->Get());
        std::string text;
        const std::string path = folder + "\\" + name;
        if (WritePlaceholderResource(text) != 0 || win32::IsSymbolicLinkA(path.c_str()) ||
            !win32::WriteFileReplacing(path.c_str(), text))
            ErrorUtils::ZelSetGlobalErrorCode(1);
    }
    ZelString* CreateName() override { return new ZelString("Write the placeholder font"); }
};

} // namespace
} // namespace mosaicor

ZEL_REGISTER_IMPLEMENTATION(mosaicor::CWriteCompositeFontFileCmd, kWriteCompositeFontFileCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(mosaicor::CDeleteCompositeFontFileCmd, kDeleteCompositeFontFileCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(mosaicor::CCompositeFontPlaceholderCmd, kCompositeFontPlaceholderCmdImpl)
