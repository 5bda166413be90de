// Export providers for the dispatcher's tests. Each export writes one line
// into the chosen file: the format name it was given, the UI flags, the
// document's name, whether a selection came, and for the request taker the
// request's presence and its running flag. A chosen file whose name holds
// "fail" makes the export fail through the global error code, writing
// nothing.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IExportProvider.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

namespace {

class CTestFormats : public CExportProvider {
public:
    CTestFormats(IZelUnknown* boss, std::vector<std::string> formats) : CExportProvider(boss), m_formats(std::move(formats)) {}

    void DoExportToFile(const SysFile& file, IDocument* document, IZelUnknown* selection, const ZelString& formatName,
                        int32_t uiFlags) override
    {
        if (file.GetPath().find("fail") != std::string::npos) {
            ErrorUtils::ZelSetGlobalErrorCode(1);
            return;
        }
        ZelString name;
        if (document)
            document->GetName(&name);
        std::ofstream out(file.GetPath(), std::ios::binary);
        out << formatName.GetPlatformString() << "|" << uiFlags << "|" << name.GetPlatformString() << "|"
            << (selection ? "selection" : "none") << Extra();
    }
    bool16 CanExportThisFormat(IDocument* document, IZelUnknown*, const ZelString& formatName) override
    {
        return document && formatName.GetPlatformString() != "[Tst]Refused" ? kTrue : kFalse;
    }
    int32_t CountFormats() override { return int32_t(m_formats.size()); }
    ZelString GetNthFormatName(int32_t n) override
    {
        return n >= 0 && n < CountFormats() ? ZelString(m_formats[size_t(n)]) : ZelString();
    }
    // Only the untranslated names are known: a translated one gets "?".
    ZelString GetFormatExtension(const ZelString& formatName) override
    {
        const std::string& s = formatName.GetPlatformString();
        if (s.rfind("[Tst]", 0) != 0)
            return ZelString("?");
        std::string ext = s.substr(5, 3);
        for (char& c : ext)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return ZelString(ext);
    }

protected:
    virtual std::string Extra() { return {}; }

private:
    std::vector<std::string> m_formats;
};

class CTwoFormats : public CTestFormats {
public:
    explicit CTwoFormats(IZelUnknown* boss) : CTestFormats(boss, {"[Tst]Yak", "[Tst]Refused", "[Tst]Zebra"}) {}
};

class CRequestFormat : public CTestFormats {
public:
    explicit CRequestFormat(IZelUnknown* boss) : CTestFormats(boss, {"[Tst]Bear"}) {}

protected:
    std::string Extra() override
    {
        InterfacePtr<IBoolData> running(this, IBoolData::kDefaultIID);
        return std::string("|running ") + (running && running->Get() ? "1" : "0");
    }
};

class CRequestDoor : public CZelImplementation<IExportRequestTarget> {
public:
    explicit CRequestDoor(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetRequest(IZelUnknown* request) override
    {
        // The request's string data, when it has one, says it arrived.
        InterfacePtr<IStringData> text(request, IStringData::kDefaultIID);
        if (text)
            text->Set(ZelString("received"));
    }
};

class CNeverOffered : public CTestFormats {
public:
    explicit CNeverOffered(IZelUnknown* boss) : CTestFormats(boss, {"[Tst]Never"}) {}
    bool16 CanExportToFile() override { return kFalse; }
};

// Writes the file name its own preferences hold once the dispatcher copied
// its own into them.
class CPrefsFormat : public CTestFormats {
public:
    explicit CPrefsFormat(IZelUnknown* boss) : CTestFormats(boss, {"[Tst]Owl"}) {}

protected:
    std::string Extra() override
    {
        InterfacePtr<IExportPrefs> prefs(this, IExportPrefs::kDefaultIID);
        ZelString name;
        if (prefs)
            prefs->GetFileName(&name);
        return "|prefs " + name.GetPlatformString();
    }
};

class CPrefsFormatService : public CServiceProvider {
public:
    explicit CPrefsFormatService(IZelUnknown* boss) : CServiceProvider(boss, kPrefsExportProviderService) {}
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CPrefsFormatService, ImplementationID(0x78f5))
ZEL_REGISTER_IMPLEMENTATION(CPrefsFormat, ImplementationID(0x78f6))
ZEL_REGISTER_IMPLEMENTATION(CTwoFormats, ImplementationID(0x78f1))
ZEL_REGISTER_IMPLEMENTATION(CRequestFormat, ImplementationID(0x78f2))
ZEL_REGISTER_IMPLEMENTATION(CNeverOffered, ImplementationID(0x78f3))
ZEL_REGISTER_IMPLEMENTATION(CRequestDoor, ImplementationID(0x78f4))
