// Scripts read and set the HTML export options of a document ('docu') or the
// application's defaults ('null') as properties. A get reads the options of
// the object it is asked of and changes nothing; a set goes through the Set
// HTML Export Options command (one undo step) with a copy that carries only
// the value being set, so nothing set earlier, or for another document,
// rides along.
#include "Plug-ins/Filters/Webberly/HTMLOptionValues.h"
#include "Plug-ins/Filters/Webberly/IHTMLExportOptions.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IScripting.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"

#include <array>
#include <span>
#include <utility>

namespace webberly {
namespace {

constexpr ImplementationID kHTMLExportOptionsScriptProviderImpl{0x1390e};

using Pair = std::pair<ScriptID, int32_t>;

// An enumeration's codes and values; the first entry the fallback a get
// answers for a stored value outside the table.
struct Enumeration {
    ScriptID code;
    // A span only views its pairs, so the arrays it is given must have static storage, as kModes
    // and the other tables below do.
    std::span<const Pair> values;
    // The fallback is named on its own and need not be the first pair: for kModes it is Hemd, the
    // second.
    ScriptID fallback;
    // The getter belongs to the stored options and the setter to the command's data, two different
    // interfaces. That is why Get can read the options directly while Set has nothing through
    // which to write them.
    int32_t (IHTMLExportOptions::*get)();
    void (IHTMLExportOptionsData::*set)(int32_t);
};

// A boolean: the option's value for true and for false.
struct Flag {
    ScriptID code;
    // Get compares with onValue alone, so a stored value that is neither of the two reads as
    // false. Set writes one of the two and nothing else.
    int32_t onValue;
    int32_t offValue;
    int32_t (IHTMLExportOptions::*get)();
    void (IHTMLExportOptionsData::*set)(int32_t);
};

constexpr std::array kModes{Pair{FourCC("Hesd"), kHTMLSingleDocument}, Pair{FourCC("Hemd"), kHTMLMultipleDocuments}};
constexpr std::array kPositioning{Pair{FourCC("Hlac"), kHTMLCSSPositioning}, Pair{FourCC("Hlan"), kHTMLNoPositioning}};
constexpr std::array kFormats{Pair{FourCC("Hgif"), kHTMLImagesGIF}, Pair{FourCC("Hjpg"), kHTMLImagesJPEG},
                              Pair{FourCC("Hbes"), kHTMLImagesAutomatic}};
constexpr std::array kBars{Pair{FourCC("Hnbn"), kHTMLNavigationNone}, Pair{FourCC("Hnbt"), kHTMLNavigationTop},
                           Pair{FourCC("Hnbb"), kHTMLNavigationBottom}, Pair{FourCC("Hnba"), kHTMLNavigationBoth}};

// One entry serves both directions: Get maps value to code and Set maps code to value through the
// same pairs. The lookup returns the first entry with a matching code, so a code must not appear
// twice, here or in kFlags. A new entry must also be listed in Describe.
const std::array kEnumerations{
    Enumeration{FourCC("Hexm"), kModes, FourCC("Hemd"), &IHTMLExportOptions::GetExportMode,
                &IHTMLExportOptionsData::SetExportMode},
    Enumeration{FourCC("Hlam"), kPositioning, FourCC("Hlan"), &IHTMLExportOptions::GetPositioningMode,
                &IHTMLExportOptionsData::SetPositioningMode},
    Enumeration{FourCC("Hgra"), kFormats, FourCC("Hbes"), &IHTMLExportOptions::GetImageFormat,
                &IHTMLExportOptionsData::SetImageFormat},
    Enumeration{FourCC("Hnbl"), kBars, FourCC("Hnbn"), &IHTMLExportOptions::GetNavigationBar,
                &IHTMLExportOptionsData::SetNavigationBar},
};

const std::array kFlags{
    Flag{FourCC("Hmar"), kHTMLMaintainMargins, kHTMLIgnoreMargins, &IHTMLExportOptions::GetMaintainMargins,
         &IHTMLExportOptionsData::SetMaintainMargins},
    Flag{FourCC("Hgrf"), kHTMLUseImagesSubFolder, kHTMLNoImagesSubFolder, &IHTMLExportOptions::GetUseImagesSubFolder,
         &IHTMLExportOptionsData::SetUseImagesSubFolder},
    Flag{FourCC("Hpre"), kHTMLViewInBrowser, kHTMLDontViewInBrowser, &IHTMLExportOptions::GetViewInBrowser,
         &IHTMLExportOptionsData::SetViewInBrowser},
    Flag{FourCC("Hgin"), kHTMLGIFInterlaced, kHTMLGIFNotInterlaced, &IHTMLExportOptions::GetGIFInterlace,
         &IHTMLExportOptionsData::SetGIFInterlace},
    Flag{FourCC("Hjpr"), kHTMLJPEGProgressive, kHTMLJPEGBaseline, &IHTMLExportOptions::GetJPEGFormatMethod,
         &IHTMLExportOptionsData::SetJPEGFormatMethod},
};

// The two text properties have no table. AccessProperty lets them through by their codes, and the
// last branch of Get and of Set takes whatever is not kOutputFile as the title, so a further text
// property needs a branch of its own in both.
constexpr ScriptID kOutputFile = FourCC("Hofi");
constexpr ScriptID kTitle = FourCC("Hoti");
// Described so that scripts see them, answered as the base answers a
// property it does not know.
constexpr ScriptID kPalette = FourCC("Hgpa");
constexpr ScriptID kJPEGQuality = FourCC("Hjqu");

// Returns a pointer into the static table, valid for the whole run, or null for a code of another
// kind. AccessProperty relies on the null to tell the kinds of property apart.
const Enumeration* EnumerationOf(ScriptID code)
{
    for (const Enumeration& e : kEnumerations)
        if (e.code == code)
            return &e;
    return nullptr;
}

const Flag* FlagOf(ScriptID code)
{
    for (const Flag& f : kFlags)
        if (f.code == code)
            return &f;
    return nullptr;
}

// The options a script object stands for: its document's, or the
// application's for the application object.
struct Target {
    // Null when the preferences lack the interface; AccessProperty checks it before Get or Set
    // uses it.
    InterfacePtr<IHTMLExportOptions> options;
    UIDRef workspace; // no database: the application's
    IDataBase* db = nullptr;
};

// Finds the options by asking whether the object belongs to a document. With one, the database and
// workspace are filled in and the document's preferences queried; without one, both stay empty and
// the session's preferences are queried with a null document.
Target TargetOf(IScript* object)
{
    Target t;
    InterfacePtr<IDocument> document(PrefsScriptProvider::QueryPrefsDocument(object));
    if (document) {
        t.db = ::GetDataBase(document);
        t.workspace = UIDRef(t.db, document->GetDocWorkSpace());
    }
    t.options = InterfacePtr<IHTMLExportOptions>(static_cast<IHTMLExportOptions*>(QueryPreferences(
        IHTMLExportOptions::kDefaultIID, document ? kDocumentPreferences : kSessionPreferences, document.get())));
    return t;
}

// A property request passes through AccessProperty, which sorts it by code, resolves the object to
// a Target and hands both to Get or Set. Get reads target.options; Set uses just the workspace and
// database, since the command does the writing.
class CHTMLExportOptionsScriptProvider final : public CScriptProvider {
public:
    explicit CHTMLExportOptionsScriptProvider(IZelUnknown* boss) : CScriptProvider(boss) {}

    void Describe(ScriptProviderTable& table) override
    {
        const std::vector<ScriptID> on{FourCC("null"), FourCC("docu")};
        // This list is separate from the tables above. A code missing here is not described to
        // scripts even though AccessProperty would answer it.
        for (ScriptID code : {FourCC("Hexm"), kOutputFile, kTitle, FourCC("Hlam"), FourCC("Hmar"), FourCC("Hgra"),
                              FourCC("Hgrf"), FourCC("Hnbl"), FourCC("Hpre"), kPalette, FourCC("Hgin"), kJPEGQuality,
                              FourCC("Hjpr")})
            table.Property(on, code, true);
    }

    int32_t AccessProperty(ScriptID property, IScriptRequestData* data, IScript* object, int32_t flags) override
    {
        // The kind is settled first, so a code not handled here reaches the base class with its
        // arguments as they came, null ones included. The null checks below guard the properties
        // of this class alone.
        const Enumeration* enumeration = EnumerationOf(property);
        const Flag* flag = FlagOf(property);
        if (!enumeration && !flag && property != kOutputFile && property != kTitle)
            return CScriptProvider::AccessProperty(property, data, object, flags);
        if (!data || !object)
            return kScriptFailure;
        Target target = TargetOf(object);
        if (!target.options)
            return kScriptFailure;
        // Get is tested before set, so a request with both bits reads. One with neither fails.
        if (flags & kScriptGet)
            return Get(property, enumeration, flag, target, data, object);
        if (flags & kScriptSet)
            return Set(property, enumeration, flag, target, data, flags);
        return kScriptFailure;
    }

private:
    static int32_t Get(ScriptID property, const Enumeration* enumeration, const Flag* flag, Target& target,
                       IScriptRequestData* data, IScript* object)
    {
        IHTMLExportOptions* options = target.options.get();
        ScriptData value;
        if (enumeration) {
            // The fallback stands until a pair matches. A stored image format that is none of the
            // three in kFormats is therefore answered as Hbes, and the stored value is left as it
            // is.
            const int32_t stored = (options->*enumeration->get)();
            ScriptID code = enumeration->fallback;
            for (const Pair& p : enumeration->values)
                if (p.second == stored)
                    code = p.first;
            value = ScriptData::Enum(code);
        } else if (flag) {
            value = ScriptData::Boolean((options->*flag->get)() == flag->onValue ? kTrue : kFalse);
        } else if (property == kOutputFile) {
            // A file or title that was never set is a null pointer and is answered as an empty
            // string, not as an error.
            const SysFile* file = options->GetOutputFile();
            value = ScriptData::String(ZelString(file ? file->GetPath() : std::string()));
        } else {
            const ZelString* title = options->GetTitle();
            value = ScriptData::String(title ? *title : ZelString());
        }
        data->AppendReturnData(object, property, value);
        return kScriptNoError;
    }

    static int32_t Set(ScriptID property, const Enumeration* enumeration, const Flag* flag, Target& target,
                       IScriptRequestData* data, int32_t flags)
    {
        // The record bit decides both the key the value is looked up under and the third argument
        // of the extraction, so the two must change together.
        const bool record = (flags & kScriptPropertiesRecord) != 0;
        ScriptData value;
        int32_t result = data->ExtractRequestData(FourCC(record ? "prdt" : "data"), value, record ? 0 : -3);
        if (result != kScriptNoError)
            return result;

        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetHTMLExportOptionsCmdBoss));
        InterfacePtr<IHTMLExportOptionsData> change(cmd, IHTMLExportOptionsData::kDefaultIID);
        if (!cmd || !change)
            return kScriptFailure;
        // For the application this is the default UIDRef that TargetOf left in place, which is how
        // the command tells the defaults from a document.
        change->SetTargetWorkspace(target.workspace);

        // A code or value outside the tables sets nothing; the command still
        // runs (and changes nothing).
        if (enumeration) {
            // A value of the wrong type returns its own error from here, before the command is
            // executed. The flag and text branches do the same.
            ScriptID code = 0;
            if ((result = value.GetEnum(&code)) != kScriptNoError)
                return result;
            for (const Pair& p : enumeration->values)
                if (p.first == code)
                    (change.get()->*enumeration->set)(p.second);
        } else if (flag) {
            bool16 on = kFalse;
            if ((result = value.GetBoolean(&on)) != kScriptNoError)
                return result;
            (change.get()->*flag->set)(on ? flag->onValue : flag->offValue);
        } else {
            ZelString text;
            if ((result = value.GetString(&text)) != kScriptNoError)
                return result;
            if (property == kOutputFile) {
                const SysFile file(text.GetPlatformString());
                change->SetOutputFile(&file);
            } else {
                change->SetTitle(&text);
            }
        }
        // The database is null for the application's options. A nonzero result becomes the general
        // kScriptFailure, so the command's own error code does not reach the script.
        return ExecuteScriptCmd(cmd.get(), target.db) == 0 ? kScriptNoError : kScriptFailure;
    }
};

} // namespace
} // namespace webberly

ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLExportOptionsScriptProvider, webberly::kHTMLExportOptionsScriptProviderImpl)
