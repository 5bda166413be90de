// The conversion main loop over the engine's readers.
#include "Plug-ins/Filters/Quennet/OrvelleServicer.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/OrvelleDriver.h"

#include "Plug-ins/Filters/Dialquen/IConversionOptions.h"

#include "Platform/Orvelle/Errors.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/RangeProgressBar.h"
#include "Platform/Vistrel/CAlert.h"

#include <cstring>
#include <memory>

namespace quennet {

namespace {

orvelle::ReaderManager* gManager = nullptr;
int32_t gUsers = 0;
int32_t gReaderID = 0;

int32_t EngineError() { return orvelle::OVErrorUtils::OVGetGlobalErrorCode(); }

ZelString ProgressTitle(int32_t readerID)
{
    switch (readerID) {
    case 4: return "Converting Tarnwell document";
    case 5:
    case 6: return "Converting QuarkXpress document";
    case 7: return "Placing RTF document";
    case 8: return "Placing Microsoft Word document";
    case 9: return "Placing Text document";
    case 10: return "Placing Microsoft Excel document";
    default: return "";
    }
}

const char* WarningText(int32_t code)
{
    switch (code) {
    case 9050: return "One or more compound path objects may not have been fully converted.";
    case 9051:
        return "Components which require QuarkXPress Xtensions were found in this document. These components "
               "will not be converted.";
    case 9052:
        return "Incremental autoleading is not supported. The default autoleading percentage has been applied "
               "instead.";
    default: return nullptr;
    }
}

void Alert(const char* key)
{
    vistrel::CAlert::ModalAlert(key, "OK", "", "", 1, 1);
}

// The path is shown for a file only; a memory stream has none to show.
void InvalidPreferencesAlert(const orvelle::COVStreamRead& stream)
{
    if (const auto* file = dynamic_cast<const orvelle::OVFileStreamRead*>(&stream)) {
        ZelString text("The preferences are invalid");
        text.Translate();
        const ZelString path(file->GetSysFile().GetPath().Text());
        ReplaceStringParameters(&text, &path);
        vistrel::CAlert::ModalAlert(text, "OK", "", "", 1, 1);
    }
}


} // namespace

int32_t CurrentReaderID() { return gReaderID; }

OrvelleServicer::OrvelleServicer(int32_t importMethod) : m_importMethod(importMethod)
{
    if (gUsers++ == 0) {
        // Our readers are built into the engine: the folder is only recorded.
        gManager = new orvelle::ReaderManager(orvelle::OVString("Plug-ins\\Filters\\Orvelle Readers\\"));
        gManager->DetectReaders();
        gManager->LoadAllReaders();
    }
}

OrvelleServicer::~OrvelleServicer()
{
    if (--gUsers == 0) {
        delete gManager;
        gManager = nullptr;
    }
}

int32_t OrvelleServicer::GetNumberOfReaders() const { return gManager->GetNumberOfReaders(); }

bool OrvelleServicer::SelectReader(orvelle::COVStreamRead& stream, orvelle::OVReaderData& data)
{
    try {
        bool16 answer = 0;
        data = gManager->CanImportThis(stream, answer);
        if (!answer || !data.GetReaderRoot())
            return false;
        m_reader = data.GetReaderRoot();
        m_readerID = data.GetReaderID();
        m_readerSelected = true;
        return true;
    } catch (...) {
        return false;
    }
}

void OrvelleServicer::GetFormatName(ZelString& name)
{
    if (!m_reader)
        return;
    bool16 found = 0;
    const std::unique_ptr<orvelle::Format> format = m_reader->GetFormat(found);
    if (!format || !found)
        return;
    static const struct {
        const char* extension;
        const char* name;
    } kNames[] = {{"txt", "Text"},
                  {"rtf", "RTF Import Filter"},
                  {"doc", "Microsoft Word Import Filter"},
                  {"xls", "Microsoft Excel Import Filter"}};
    for (const auto& n : kNames)
        if (std::strcmp(format->GetFormatString(), n.extension) == 0)
            name = n.name;
}

int32_t OrvelleServicer::MainLoop(IDataBase* db, orvelle::COVStreamRead& stream, UIDRef* result, int32_t uiFlags,
                                  UIDRef* target)
{
    orvelle::OVReaderData data;
    if (!SelectReader(stream, data))
        return 0;
    orvelle::OVReader* reader = m_reader;
    UIDRef driven;
    auto driver = std::make_unique<OrvelleDriver>();
    driver->SetTarget(db, &driven);
    driver->SetImportMethod(m_importMethod);
    driver->SetReaderID(m_readerID);
    gReaderID = m_readerID;
    driver->SetStream(&stream);
    driver->SetUIFlags(uiFlags);

    auto owned = std::make_unique<orvelle::OVPreferenceList>();
    reader->FillDefaultPrefs(*owned, stream);
    orvelle::OVPreferenceList* prefs = owned.get();
    if (owned->GetNumberOfPreferences() == 0) {
        owned.reset();
        prefs = reader->GetPrefs();
    }
    orvelle::OVPreferenceList emptyPrefs;
    if (!prefs)
        prefs = &emptyPrefs;
    InterfacePtr<IConversionOptions> options = QueryConversionOptions(m_hostObject);
    const UIDRef placedTarget = target ? *target : UIDRef();
    // The options are shown (and the list kept with what was placed) for a
    // new place at UI level 2, and for a spreadsheet at level 1 too.
    const bool showOptions = uiFlags == 2 || (m_readerID == 10 && uiFlags == 1);

    bool stop = false;
    const int32_t error = EngineError();
    if (error == 8003) {
        Alert("This File is Password Protected.");
        stop = true;
    } else if (error == 5) {
        Alert("The file could not be opened.  You may not have permission or the file may be in use by another "
              "application.");
        stop = true;
    } else if (error == 8111) {
        InvalidPreferencesAlert(stream);
        stop = true;
    } else if (error != 0) {
        stop = true;
    } else if (options && m_importMethod != 0) {
        options->LoadOptions(m_readerID, &prefs);
        options->LoadTargetOptions(placedTarget, m_readerID, prefs);
        options->SetTargetDataBase(db);
        if (showOptions && placedTarget.GetUID() == kInvalidUID && !options->RunImportOptionsDialog(reader, prefs))
            stop = true;
        // Options kept with an object may name what the file no longer has.
        if (!stop && EngineError() == 8111) {
            InvalidPreferencesAlert(stream);
            stop = true;
        }
    }

    std::unique_ptr<RangeProgressBar> bar;
    std::unique_ptr<orvelle::Element> root;
    const auto cleanUp = [&] {
        if (EngineError() != 0) {
            ErrorUtils::ZelSetGlobalErrorCode(2);
            orvelle::OVErrorUtils::OVSetGlobalErrorCode(0, 0);
        }
        reader->Close();
        owned.reset();
        driver.reset(); // before the root: its mappers refer to the root's elements
        root.reset();
        ResetProgress(nullptr);
        bar.reset();
    };
    if (stop) {
        ErrorUtils::ZelSetGlobalErrorCode(2);
        cleanUp();
        return 0;
    }
    try {
        bar = std::make_unique<RangeProgressBar>(ProgressTitle(m_readerID), 0, 300, kTrue, kTrue);
        ResetProgress(bar.get());
        if (reader->Read(stream, *prefs))
            root = reader->GetRootElement();
        if (EngineError() == 9001) {
            const int32_t answer =
                uiFlags == 2 ? vistrel::CAlert::ModalAlert("This document version is not supported.", "OK",
                                                           "Cancel", "", 1, 1)
                             : 1;
            if (answer != 1) {
                orvelle::OVErrorUtils::OVSetGlobalErrorCode(0, 0);
                ErrorUtils::ZelSetGlobalErrorCode(2);
                cleanUp();
                return 0;
            }
            orvelle::OVErrorUtils::OVSetGlobalErrorCode(0, 0);
            root = reader->GetRootElement();
        }
        if (EngineError() == 0) {
            driver->DriveRoot(root.get());
            while (EngineError() == 0) {
                std::unique_ptr<orvelle::Element> chunk = reader->GetNextChunkElement();
                if (!chunk)
                    break;
                driver->DriveOwnedChunk(std::move(chunk));
            }
        }
        driver->FinishDriving();
        if (ProgressCancelled())
            throw ProgressBarCancelled("conversion cancelled");
        if (options && m_importMethod != 0 && showOptions && EngineError() == 0)
            options->StoreTargetOptions(placedTarget.GetUID() != kInvalidUID ? placedTarget : driven, prefs);
        if (m_importMethod == 0 && EngineError() == 0)
            for (int32_t i = 0; i < reader->GetNoOfWarnings(); ++i)
                if (const char* text = WarningText(reader->GetNthWarningCode(i))) {
                    ZelString warning(text);
                    warning.Translate();
                    GetWarningLogger()->LogWarning(warning);
                }
    } catch (const ProgressBarCancelled&) {
        owned.reset();
        driver.reset();
        ResetProgress(nullptr);
        bar.reset();
        throw;
    } catch (const BrokenLinks&) {
        owned.reset();
        driver.reset();
        ResetProgress(nullptr);
        bar.reset();
        throw;
    } catch (...) {
        root.reset();
        reader->Close();
        owned.reset();
        driver.reset();
        ResetProgress(nullptr);
        bar.reset();
        orvelle::ElementUtil::Reset();
        throw;
    }
    if (EngineError() == 0 && ErrorUtils::ZelGetGlobalErrorCode() == 0 && result)
        *result = driven;
    cleanUp();
    return 0;
}

} // namespace quennet
