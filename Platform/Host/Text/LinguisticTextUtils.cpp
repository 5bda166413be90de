#include "Platform/Host/Text/LinguisticTextUtils.h"

#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"

#include "Platform/Public/UnicodeClass.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/ShellFolders.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace host {

// ---- normalisation -------------------------------------------------------------

namespace {

bool IsApostrophe(char16_t c) { return c == u'\u2018' || c == u'\u2019' || c == u'\u201B' || c == u'\u02BC' || c == u'\u2032'; }
bool IsIgnorable(char16_t c) { return c == u'\u00AD' || (c >= u'\u200B' && c <= u'\u200D') || c == u'\u2060' || c == u'\uFEFF'; }
bool IsFixedSpace(char16_t c) { return c == u'\u00A0' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u202F' || c == u'\u205F'; }

} // namespace

void CTextNormalizer::Normalize(const WideString& text, WideString& out, const NormalizationOptions& options)
{
    std::u16string mapped;
    mapped.reserve(size_t(text.Length()));
    for (char16_t c : text.Get()) {
        if (options.ignorables && IsIgnorable(c))
            continue;
        if (options.apostrophes && IsApostrophe(c))
            c = u'\'';
        else if (options.spaces && IsFixedSpace(c))
            c = u' ';
        else if (options.hyphens && (c == u'\u2010' || c == u'\u2011'))
            c = u'-';
        mapped.push_back(c);
    }
    if (options.compatibility || options.compose) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* n = options.compatibility ? icu::Normalizer2::getNFKCInstance(status)
                                                           : icu::Normalizer2::getNFCInstance(status);
        if (U_SUCCESS(status)) {
            icu::UnicodeString source(false, mapped.data(), int32_t(mapped.size()));
            icu::UnicodeString result = n->normalize(source, status);
            if (U_SUCCESS(status))
                mapped.assign(result.getBuffer(), size_t(result.length()));
        }
    }
    out = WideString(std::move(mapped));
}

bool16 CWordCharacters::IsWordCharacter(char32_t c)
{
    if (c == U'\'' || c == U'\u2019' || c == U'\u00AD')
        return kTrue;
    return UnicodeClass::IsOfClass(c, UnicodeClass::kLetter) || UnicodeClass::IsOfClass(c, UnicodeClass::kMark) ||
                   UnicodeClass::IsOfClass(c, UnicodeClass::kNumber + 1)
               ? kTrue
               : kFalse;
}

// ---- folders ----------------------------------------------------------------------

namespace {

// Creates every missing folder of a Windows-form path.
void CreateFolders(const std::string& folder)
{
    for (size_t at = folder.find('\\', 1); at != std::string::npos; at = folder.find('\\', at + 1))
        (void)win32::CreateDirectoryA(folder.substr(0, at).c_str());
    (void)win32::CreateDirectoryA(folder.c_str());
}

std::string WithoutTrailingBackslash(std::string path)
{
    while (path.size() > 1 && path.back() == '\\')
        path.pop_back();
    return path;
}

} // namespace

void CFileUtilities::GetAppFolder(ZelString& folder)
{
    if (const char* set = std::getenv("VELTRANE_APP_FOLDER"); set && *set) {
        folder = ZelString(WithoutTrailingBackslash(win32::ToWindowsPath(set)));
        return;
    }
    std::string program = win32::ToWindowsPath(win32::GetModuleFileName(nullptr));
    const size_t slash = program.find_last_of('\\');
    folder = ZelString(slash == std::string::npos ? std::string() : program.substr(0, slash));
}

void CFileUtilities::GetUserDictionariesFolder(ZelString& folder)
{
    std::string path;
    if (const char* set = std::getenv("VELTRANE_USER_DICTIONARIES"); set && *set) {
        path = WithoutTrailingBackslash(win32::ToWindowsPath(set));
    } else {
        char data[win32::MAX_PATH] = {};
        if (!win32::SUCCEEDED(win32::SHGetFolderPathA(0, win32::CSIDL_APPDATA | win32::CSIDL_FLAG_CREATE, nullptr,
                                                      win32::SHGFP_TYPE_CURRENT, data))) {
            folder.Clear();
            return;
        }
        path = WithoutTrailingBackslash(data) + "\\Veltrane\\User Dictionaries";
    }
    CreateFolders(path);
    folder = ZelString(path + "\\");
}

bool16 CFileUtilities::FileExists(const ZelString& path)
{
    if (path.IsEmpty())
        return kFalse;
    const uint32_t attributes = win32::GetFileAttributesA(path.GrabCString());
    return attributes != win32::INVALID_FILE_ATTRIBUTES && !(attributes & win32::FILE_ATTRIBUTE_DIRECTORY) ? kTrue : kFalse;
}

bool16 CFileUtilities::ListFiles(const ZelString& folder, const ZelString& pattern, std::vector<ZelString>& names)
{
    std::string search = folder.GetPlatformString();
    if (!search.empty() && search.back() != '\\' && search.back() != '/')
        search += '\\';
    search += pattern.GetPlatformString();
    const size_t first = names.size();
    win32::WIN32_FIND_DATAA data;
    const win32::HANDLE find = win32::FindFirstFileA(search.c_str(), &data);
    if (find == win32::INVALID_HANDLE_VALUE)
        return win32::GetLastError() == win32::ERROR_FILE_NOT_FOUND ? kTrue : kFalse;
    do {
        if (!(data.dwFileAttributes & win32::FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(data.cFileName);
    } while (win32::FindNextFileA(find, &data));
    (void)win32::FindClose(find);
    // In name order without regard to case, as the file systems of the
    // original platform list a folder.
    std::sort(names.begin() + std::ptrdiff_t(first), names.end(), [](const ZelString& a, const ZelString& b) {
        return strcasecmp(a.GrabCString(), b.GrabCString()) < 0;
    });
    return kTrue;
}

int32_t CTextNormalizer::CollectOwnedItems(ITextModel* story, int32_t start, int32_t length,
                                           std::vector<OwnedItemData>* out)
{
    if (!story || length <= 0)
        return 0;
    InterfacePtr<IOwnedItemStrand> items(
        static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
    IDataBase* db = ::GetDataBase(story);
    if (!items || !db)
        return 0;
    UIDList found(db);
    items->CollectItemsOfClass(start, length, kInvalidClass, &found);
    for (int32_t i = 0; out && i < found.Length(); ++i)
        out->push_back({items->GetItemIndex(found[i]), found[i], db->GetClass(found[i])});
    return found.Length();
}

} // namespace host
