// The conversion options service: the options of the engine's readers and
// writers (Orvelle preference lists), kept per format kind as the session's
// defaults and with the object a placed file went into, and the options
// dialog of a format. The service is IConversionOptions (0x12302) on the
// application (class 0x102); the import loop takes it there and nothing is
// linked between that loop and the options plug-in.
//
// A format kind is the engine's reader or writer ID. Kinds with options:
// 7 and 8 (word processor, rich text), 9 (text import), 10 (spreadsheet),
// 0x103 (text export); every other kind keeps nothing.
#pragma once

#include "Platform/Orvelle/Records.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/WBaseResourceAccess.h"

#include <cstdint>

namespace dialquen {

constexpr PluginID kDialquenPluginID{0x12301};
constexpr ZelIID IID_ICONVERSIONOPTIONS{0x12302};
constexpr ZelIID IID_ICONVERSIONOPTIONSDATA{0x12303};
constexpr ZelIID IID_ICONVERSIONOPTIONSMAP{0x12307};

// Signalled by the host for an object whose kept options go with it: the
// signalling command's first item is the object.
constexpr ServiceID kConversionOptionsSignalService{539};

} // namespace dialquen

class ScriptData;

// The options record of one format kind: the record of its dialog while the
// dialog is open, and the contents of a holder object.
class IConversionOptionsData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = dialquen::IID_ICONVERSIONOPTIONSDATA;

    // 3: the list's values into the record (list not null), then the
    // record into the dialog's widgets (dialog not null).
    virtual void ToDialog(IZelUnknown* dialog, orvelle::OVPreferenceList* list) = 0;
    // 4: the dialog's widgets into the record, then the record into the list.
    virtual void FromDialog(IZelUnknown* dialog, orvelle::OVPreferenceList* list) = 0;
    virtual void SetCancelled(bool16 cancelled) = 0;              // 5
    virtual bool16 WasCancelled() = 0;                            // 6: false when made
    virtual void SetDataBase(IDataBase* db) = 0;                  // 7
    // 8: the list into the record; the record is marked changed.
    virtual void ReadFromList(orvelle::OVPreferenceList* list) = 0;
    // 9: a scripting write by four-character property; marked changed.
    virtual void SetScriptProperty(int32_t propertyID, ScriptData* data) = 0;
    // 10: the record into the list (the flag: options kept with an object).
    virtual void WriteToList(orvelle::OVPreferenceList* list, bool16 kept) = 0;
    virtual void GetScriptProperty(int32_t propertyID, ScriptData* data) = 0; // 11
    virtual void MarkChanged(IDataBase* db) = 0;                              // 12

protected:
    ~IConversionOptionsData() = default;
};

// A persistent map from format kind to the holder object of its options;
// kind -1 is the default holder (the one an object keeps).
class IConversionOptionsMap : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = dialquen::IID_ICONVERSIONOPTIONSMAP;

    virtual void SetHolder(const UID& holder, int32_t kind) = 0; // 3
    // 4: the invalid UID for a kind the map does not hold.
    virtual UID* GetHolder(UID* out, int32_t kind) = 0;
    virtual void SetDataBase(IDataBase* db) = 0; // 5
    virtual void MarkChanged(IDataBase* db) = 0; // 6

protected:
    ~IConversionOptionsMap() = default;
};

class IConversionOptions : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = dialquen::IID_ICONVERSIONOPTIONS;

    // 3: false when cancelled; true for a format without a dialog.
    virtual bool16 RunExportOptionsDialog(orvelle::OVWriter* writer, orvelle::OVPreferenceList* list) = 0;
    // 4: false when cancelled or for a format without a dialog; OK stores
    // the dialog's values as the kind's defaults.
    virtual bool16 RunImportOptionsDialog(orvelle::OVReader* reader, orvelle::OVPreferenceList* list) = 0;
    // 5: the database of the document being converted into (not owned).
    virtual void SetTargetDataBase(IDataBase* db) = 0;
    virtual void StoreOptions(int32_t kind, orvelle::OVPreferenceList* list) = 0;  // 6
    virtual void LoadOptions(int32_t kind, orvelle::OVPreferenceList** list) = 0;  // 7
    // 8: the kind's defaults, one reference for the caller; null when the
    // kind keeps no options.
    virtual IConversionOptionsData* QueryStoredOptions(int32_t kind) = 0;
    // 9: the options kept with the target, when they are of this kind;
    // options of another kind go with their holder.
    virtual void LoadTargetOptions(const UIDRef& target, int32_t kind, orvelle::OVPreferenceList* list) = 0;
    // 10: keeps the list with the target (the kind of the last load).
    virtual void StoreTargetOptions(UIDRef target, orvelle::OVPreferenceList* list) = 0;

protected:
    ~IConversionOptions() = default;
};

// The application's options service, reached through the object that
// answers the session (a plug-in's gPlugInHost); null without one.
inline InterfacePtr<IConversionOptions> QueryConversionOptions(IZelUnknown* hostObject)
{
    InterfacePtr<ISession> session(hostObject, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    return InterfacePtr<IConversionOptions>(app, IConversionOptions::kDefaultIID);
}
