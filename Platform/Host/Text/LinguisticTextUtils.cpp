/*
 * Does the text and file work behind three host utilities: normalising text, telling word
 * characters, finding and listing dictionary folders, and scaling a stretch of a story.
 * Normalising maps single characters first and then lets ICU compose the result. The file
 * functions work on Windows-form paths through the win32 layer, and environment variables can
 * replace the two standard folders. Scaling reads the attributes in force over the whole range
 * before it applies an override.
 */
#include "Platform/Host/Text/LinguisticTextUtils.h"

#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"

#include "Platform/Public/UnicodeClass.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/ShellFolders.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace host {

// ---- normalisation -------------------------------------------------------------

namespace {

// The prime U+2032 and the opening quote U+2018 count too, so an opening single quote also becomes
// a straight one.
bool IsApostrophe(char16_t c) { return c == u'\u2018' || c == u'\u2019' || c == u'\u201B' || c == u'\u02BC' || c == u'\u2032'; }
bool IsIgnorable(char16_t c) { return c == u'\u00AD' || (c >= u'\u200B' && c <= u'\u200D') || c == u'\u2060' || c == u'\uFEFF'; }
// The range ends at U+200A because U+200B, the zero-width space, belongs to IsIgnorable and is
// dropped, not turned into a blank.
bool IsFixedSpace(char16_t c) { return c == u'\u00A0' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u202F' || c == u'\u205F'; }

} // namespace

bool16 CTextNormalizer::IsFontIndependentChar(uint32_t c)
{
    if (c == 0xFFFC || u_isUWhiteSpace(UChar32(c)))
        return kTrue;
    switch (u_charType(UChar32(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return kTrue;
    default:
        return kFalse;
    }
}

// Mapping comes before composing, so a dropped character no longer keeps a letter and its accent
// apart: e, U+200B, U+0301 becomes e, U+0301 and then the single U+00E9. An ICU failure leaves the
// text mapped but not composed.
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
    // NFKC composes as well, so compose makes no difference when compatibility is set.
    if (options.compatibility || options.compose) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* n = options.compatibility ? icu::Normalizer2::getNFKCInstance(status)
                                                           : icu::Normalizer2::getNFCInstance(status);
        if (U_SUCCESS(status)) {
            // source borrows the buffer of mapped without copying, so mapped must stay unchanged
            // until normalize has returned.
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
    // By their Unicode categories these are punctuation and a format character, so without this
    // line "l'homme" would fall into two words.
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
    // Starting at 1 skips a leading backslash. For "C:\a\b" the calls are for "C:", "C:\a" and
    // then the whole path; results are ignored because a level that already exists reports
    // failure.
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
    // Without the variable the folder is that of the running program: "C:\Apps\host.exe" gives
    // "C:\Apps".
    std::string program = win32::ToWindowsPath(win32::GetModuleFileName(nullptr));
    const size_t slash = program.find_last_of('\\');
    folder = ZelString(slash == std::string::npos ? std::string() : program.substr(0, slash));
}

// More than a lookup: the folder and its missing parents are created. The result ends in a
// backslash, so a file name can be appended directly.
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

// Names are added after those already in the list, and only the added part is sorted.
bool16 CFileUtilities::ListFiles(const ZelString& folder, const ZelString& pattern, std::vector<ZelString>& names)
{
    std::string search = folder.GetPlatformString();
    // An empty folder gets no separator, so the pattern is searched for in the current folder, not
    // the root.
    if (!search.empty() && search.back() != '\\' && search.back() != '/')
        search += '\\';
    search += pattern.GetPlatformString();
    const size_t first = names.size();
    win32::WIN32_FIND_DATAA data;
    const win32::HANDLE find = win32::FindFirstFileA(search.c_str(), &data);
    // A folder that exists but holds no match is a success with nothing added; other errors, such
    // as a missing folder, are failures. The error code is read before another call can replace
    // it.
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

// ---- scaling -------------------------------------------------------------------

namespace {

// What composition holds sizes, leadings and horizontal scales to
// (TextLooks.cpp): a scaled value is held to them too, so that scaling back
// gives the value again wherever the first scaling stayed inside.
constexpr double kMinSize = 0.1, kMaxSize = 1296, kMaxLeading = 5 * kMaxSize;
constexpr double kMinXScale = 0.01, kMaxXScale = 10;

// The value in force at index, NAN when nothing gives it or it is no
// positive number; automatic, when given, tells whether the text defaults
// gave it.
double RealInForce(ITextModel* story, int32_t index, ClassID cls, bool* automatic = nullptr)
{
    InterfacePtr<ITextAttrRealNumber> value(static_cast<ITextAttrRealNumber*>(
        QueryAttributeInForce(story, index, cls, ITextAttrRealNumber::kDefaultIID, automatic)));
    const double v = value ? value->Get() : NAN;
    return std::isfinite(v) && v > 0 ? v : NAN;
}

// Adds nothing when the attribute offers no real-number interface, so a stretch's list may stay
// empty.
void ApplyReal(AttributeBossList& list, ClassID cls, double value)
{
    InterfacePtr<IZelUnknown> attribute(CreateObject(cls, IID_IZELUNKNOWN));
    InterfacePtr<ITextAttrRealNumber> real(attribute, ITextAttrRealNumber::kDefaultIID);
    if (!real)
        return;
    real->Set(value);
    list.ApplyAttribute(attribute);
}

} // namespace

// Returns 0 when done, and 1 with nothing changed when the input is unusable or the story has no
// character strand. Overrides go to the character strand, even for leading; the paragraph strand
// only helps to find where values change.
int32_t CTextNormalizer::ScaleText(ITextModel* story, int32_t start, int32_t length, double xFactor, double yFactor,
                                   int32_t, Compound_Undo* undo)
{
    const auto usable = [](double f) { return std::isfinite(f) && f > 0; };
    // Subtracting length avoids an overflow of start + length: in a story of 100, start 90 with
    // length 20 is refused because 90 > 80.
    if (!story || start < 0 || length <= 0 || start > story->TotalLength() - length || !usable(xFactor) ||
        !usable(yFactor))
        return 1;
    InterfacePtr<IAttributeStrand> characters(
        static_cast<IAttributeStrand*>(story->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    InterfacePtr<IAttributeStrand> paragraphs(
        static_cast<IAttributeStrand*>(story->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
    if (!characters)
        return 1;
    // The size already widens the characters by yFactor, so the horizontal scale makes up just the
    // rest. With xFactor 3 and yFactor 2, size 12 becomes 24 and scale 1 becomes 1.5, three times
    // the width in all.
    const double across = xFactor / yFactor;
    const bool scaleAcross = std::fabs(across - 1) >= 1e-8;

    // The stretches and their new values are all found before any is
    // applied: an applied override splits and joins the runs being walked.
    struct Stretch {
        int32_t from, to;
        AttributeBossList scaled;
    };
    std::vector<Stretch> stretches;
    const int32_t end = start + length;
    for (int32_t at = start; at < end;) {
        int32_t to = end;
        // A stretch ends at the nearest run end of either strand, so the values read at its first
        // character hold throughout. Character runs ending at 8 and 20 and paragraph runs ending
        // at 12 and 20 give 0-8, 8-12 and 12-20.
        for (IAttributeStrand* strand : {characters.get(), paragraphs.get()}) {
            int32_t runStart = 0, runLength = 0;
            if (strand) {
                strand->GetStyleUID(at, &runStart, &runLength);
                if (runLength > 0)
                    to = std::min(to, runStart + runLength);
            }
        }
        // Guarantees progress: a run that ends at or before this position would otherwise keep the
        // loop here for ever.
        to = std::max(to, at + 1);
        Stretch stretch{at, to, {}};
        // A size of 900 with yFactor 2 is held to 1296 instead of 1800.
        if (const double size = RealInForce(story, at, kTextAttrPointSizeBoss); !std::isnan(size))
            ApplyReal(stretch.scaled, kTextAttrPointSizeBoss, std::clamp(size * yFactor, kMinSize, kMaxSize));
        // Starts as true, so leading is left alone unless the query reports that it was set.
        bool automatic = true;
        // An automatic leading follows the size; one set is scaled with it.
        if (const double leading = RealInForce(story, at, kTextAttrLeadingBoss, &automatic);
            !automatic && !std::isnan(leading))
            ApplyReal(stretch.scaled, kTextAttrLeadingBoss, std::min(leading * yFactor, kMaxLeading));
        if (scaleAcross)
            if (const double scale = RealInForce(story, at, kTextAttrXScaleBoss); !std::isnan(scale))
                ApplyReal(stretch.scaled, kTextAttrXScaleBoss, std::clamp(scale * across, kMinXScale, kMaxXScale));
        if (stretch.scaled.CountBosses() > 0)
            stretches.push_back(std::move(stretch));
        at = to;
    }
    for (const Stretch& stretch : stretches) {
        std::unique_ptr<UndoInfo> info = characters->ApplyOverrides(stretch.from, stretch.to - stretch.from, stretch.scaled);
        // undo takes over the record; without undo it is freed when info goes out of scope.
        if (undo)
            undo->AddUndoInfo(std::move(info));
    }
    return 0;
}

// Returns the number found even when out is null, so a caller can ask for the count alone. With
// out given, entries are appended to what it already holds.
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
