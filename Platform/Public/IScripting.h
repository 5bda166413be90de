// Scripting: script objects (IScript 0x7703 on the objects scripts reach),
// providers that give objects their properties and events (classes with the
// host's script-provider service 0x7705 and IScriptProvider 0x7704), the
// request a provider answers, and the values that travel (ScriptData).
// Codes are four characters packed big-endian ('xpBm').
//
// A provider describes what it serves (objects, properties, events, by
// code); the host's driver sends each property access or event to the
// provider that described it. Property access flags: 0x2 get, 0x4 set,
// 0x10 the request carries a properties record ('prdt').
#pragma once

#include "Platform/Public/ICommand.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelString.h"

#include <map>
#include <vector>

using ScriptID = uint32_t;

constexpr ScriptID FourCC(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// Results of scripting calls.
enum : int32_t {
    kScriptNoError = 0,
    kScriptFailure = 1,
    kScriptPropertyNotFound = 30470,
    kScriptTypeMismatch = 30476,
    kScriptObjectNotFound = 30491,
    kScriptReadOnly = 30501,
    kScriptValueOutOfRange = 0x771b,
};

// Access flags.
enum : int32_t { kScriptGet = 0x2, kScriptSet = 0x4, kScriptPropertiesRecord = 0x10 };

// Index forms of an object lookup.
// kFormByRange: the value is a list of the range's two ends, each an object.
enum : int32_t {
    kFormByID = 1,
    kFormByName = 2,
    kFormByIndex = 3,
    kFormByRelativeIndex = 4,
    kFormByRange = 5,
    kFormByPosition = 12
};

// Units of a measured value: 0 horizontal, 1 vertical (both in points here).
enum : int32_t { kUnitHorizontal = 0, kUnitVertical = 1 };

constexpr ServiceID kScriptProviderService{0x7705};

class IScript;

// A value: a boolean, 32-bit integer, real, text, enumeration (a code),
// object or list. The getters answer kScriptTypeMismatch for another type
// (integers are read as reals).
class ScriptData {
public:
    enum Type : int32_t {
        kEmpty = 0,
        kBoolean = 2,
        kInt32 = 3,
        kReal = 4,
        kString = 7,
        kUnit = 9,
        kEnum = 12,
        kObject = 20,
        kList = 21
    };

    ScriptData() = default;
    static ScriptData Boolean(bool16 v);
    static ScriptData Int32(int32_t v);
    static ScriptData Real(double v);
    static ScriptData String(const ZelString& v);
    static ScriptData Enum(ScriptID v);
    static ScriptData Object(IScript* v);
    static ScriptData List(std::vector<ScriptData> v);
    // A measured value of a unit type (kUnitHorizontal, kUnitVertical).
    static ScriptData Unit(double v, int32_t unitType);

    Type GetType() const { return m_type; }
    int32_t GetBoolean(bool16* v) const;
    int32_t GetInt32(int32_t* v) const;
    int32_t GetReal(double* v) const;
    // A unit value of this unit type, or a plain number (taken in points);
    // a unit value of the other type is a mismatch.
    int32_t GetUnit(double* v, int32_t unitType) const;
    int32_t GetUnitType() const { return m_type == kUnit ? m_int : -1; }
    int32_t GetString(ZelString* v) const;
    int32_t GetEnum(ScriptID* v) const;
    // One reference for the caller.
    int32_t GetObject(IScript** v) const;
    const std::vector<ScriptData>& GetList() const { return m_list; }

private:
    Type m_type = kEmpty;
    int32_t m_int = 0;
    double m_real = 0;
    ZelString m_string;
    InterfacePtr<IScript> m_object;
    std::vector<ScriptData> m_list;
};

class IScript;

// What lets a script find an object again: the value of its specifier,
// its type, its form ('indx', 'ID  ', 'name', 'rang'), the object itself
// and, for a range, the second end. An empty one has form 0.
struct ScriptObject {
    ScriptData data;
    ScriptID type = 0;
    ScriptID form = 0;
    InterfacePtr<IScript> object;
    ScriptData second;
    bool IsEmpty() const { return form == 0; }
};

// A script object.
class IScript : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7703};
    virtual ScriptID GetObjectType() = 0;   // 3
    virtual IScript* QueryParent() = 0;     // 4: one reference; null for the application
    virtual UIDRef GetObjectRef() = 0;      // 5: the persistent object it stands for, if any
    // 6: a script object made for a parent (preference objects): its type
    // and parent, once.
    virtual void SetUp(ScriptID type, IScript* parent, const UIDRef& object) = 0;
    // 7: the specifier that finds the object again; empty when none.
    virtual ScriptObject GetScriptObject() { return {}; }
    // 8: whether what the object stands for is gone.
    virtual bool16 HasBeenDeleted() { return kFalse; }
    // 9: the database of what it stands for; null when none.
    virtual IDataBase* GetDataBase() { return GetObjectRef().GetDataBase(); }

protected:
    ~IScript() = default;
};

// The base of script objects that plug-ins implement: type given, no
// parent of its own; the persistent object is the boss's identity.
class CScript : public CZelImplementation<IScript> {
public:
    explicit CScript(IZelUnknown* boss) : CZelImplementation(boss) {}
    IScript* QueryParent() override { return nullptr; }
    UIDRef GetObjectRef() override { return GetUIDRef(this); }
    void SetUp(ScriptID, IScript*, const UIDRef&) override {}
};

// The base of light-weight script objects that stand for something not
// persistent (a part of an object): the type is set by the maker and may
// change; the parent and database are the implementer's.
class CProxyScript : public CZelImplementation<IScript> {
public:
    explicit CProxyScript(IZelUnknown* boss) : CZelImplementation(boss) {}
    ScriptID GetObjectType() override { return m_type; }
    void SetObjectType(ScriptID type) { m_type = type; }
    IScript* QueryParent() override { return nullptr; }
    UIDRef GetObjectRef() override { return {}; }
    void SetUp(ScriptID type, IScript*, const UIDRef&) override { m_type = type; }

private:
    ScriptID m_type = 0;
};

// One request: its values, the properties record, and the reply.
class IScriptRequestData {
public:
    virtual ~IScriptRequestData() = default;
    // 'data' (index -3: the value set) or 'prdt' (index 0: the properties
    // record's value of the property being accessed); kScriptTypeMismatch
    // when there is none.
    virtual int32_t ExtractRequestData(ScriptID key, ScriptData& value, int32_t index) = 0;
    // The record of properties (as 'prdt' carries it), empty when none.
    virtual const std::map<ScriptID, ScriptData>& GetPropertiesRecord() = 0;
    virtual void AppendReturnData(IScript* object, ScriptID property, const ScriptData& value) = 0;
    // Event arguments by code.
    virtual bool GetEventArgument(ScriptID key, ScriptData& value) = 0;
    // Object lookups: the form and its value.
    virtual int32_t GetIndexForm() = 0;
    virtual const ScriptData& GetIndexValue() = 0;
};

// What a provider serves.
class ScriptProviderTable {
public:
    struct ObjectDef {
        ScriptID code;
        ScriptID classCode;
        ClassID scriptClass;
        std::vector<ScriptID> parents;
    };
    struct PropertyDef {
        std::vector<ScriptID> objects;
        ScriptID code;
        bool settable;
    };
    struct EventDef {
        ScriptID object;
        ScriptID code;
    };
    struct CollectionDef {
        ScriptID code;    // the collection ('flSs')
        ScriptID element; // its elements ('flSt')
        std::vector<ScriptID> parents;
        const char* automationGUID; // the collection's interface to automation clients; "" for none
    };
    void DefineObject(ScriptID code, ScriptID classCode, ClassID scriptClass, std::vector<ScriptID> parents)
    {
        objects.push_back({code, classCode, scriptClass, std::move(parents)});
    }
    void Property(std::vector<ScriptID> on, ScriptID code, bool settable) { properties.push_back({std::move(on), code, settable}); }
    void Event(ScriptID on, ScriptID code) { events.push_back({on, code}); }
    void Collection(ScriptID code, ScriptID element, std::vector<ScriptID> parents, const char* automationGUID = "")
    {
        collections.push_back({code, element, std::move(parents), automationGUID});
    }
    std::vector<ObjectDef> objects;
    std::vector<PropertyDef> properties;
    std::vector<EventDef> events;
    std::vector<CollectionDef> collections;
};

class IScriptProvider : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7704};
    virtual void Describe(ScriptProviderTable& table) = 0;                                            // 3
    virtual int32_t AccessProperty(ScriptID property, IScriptRequestData* data, IScript* object, int32_t flags) = 0; // 4
    virtual int32_t HandleEvent(ScriptID event, IScriptRequestData* data, IScript* target) = 0;        // 5
    // 6: the elements of a collection under the parent that the request's
    // index form names.
    virtual int32_t GetObject(ScriptID element, IScriptRequestData* data, IScript* parent,
                              std::vector<InterfacePtr<IScript>>& found) = 0;

protected:
    ~IScriptProvider() = default;
};

class CScriptProvider : public CZelImplementation<IScriptProvider> {
public:
    explicit CScriptProvider(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Describe(ScriptProviderTable&) override {}
    int32_t AccessProperty(ScriptID, IScriptRequestData*, IScript*, int32_t) override { return kScriptPropertyNotFound; }
    int32_t HandleEvent(ScriptID, IScriptRequestData*, IScript*) override { return kScriptFailure; }
    int32_t GetObject(ScriptID, IScriptRequestData*, IScript*, std::vector<InterfacePtr<IScript>>&) override
    {
        return kScriptObjectNotFound;
    }
    // Processes the command as a script's change (one undo step) on the
    // database; the host's error code.
    static int32_t ExecuteScriptCmd(ICommand* command, IDataBase* db);
};

class IDocument;

class PrefsScriptProvider : public CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
    // The document of a preference object (its parent's), one reference;
    // null for the application's.
    static IDocument* QueryPrefsDocument(IScript* object);
};

class RepresentScriptProvider : public CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
};

// Script objects' automation face for other applications: no automation
// host runs here, so no COM object is ever made; the stub keeps its object
// code, type library (interface) identifier and name property, and the
// per-boss record of the COM objects it would expose (type and interface,
// and how often they were made again for another type).
class OLEAutomationStub : public CZelImplementation<IZelUnknown> {
public:
    OLEAutomationStub(IZelUnknown* boss, ScriptID code, const char* typeLibraryID, ScriptID nameProperty)
        : CZelImplementation(boss), m_code(code), m_typeLibraryID(typeLibraryID), m_nameProperty(nameProperty)
    {
    }
    explicit OLEAutomationStub(IZelUnknown* boss) : OLEAutomationStub(boss, 0, "", 0) {}
    static constexpr ZelIID kDefaultIID{0x7709};
    ScriptID GetCode() const { return m_code; }
    const char* GetTypeLibraryID() const { return m_typeLibraryID; }
    ScriptID GetNameProperty() const { return m_nameProperty; }
    // Checks that the COM objects still fit the object's type.
    virtual void VerifyObjectType() {}

protected:
    void SetRecord(ScriptID code, const char* typeLibraryID)
    {
        m_code = code;
        m_typeLibraryID = typeLibraryID;
    }

private:
    ScriptID m_code;
    const char* m_typeLibraryID;
    ScriptID m_nameProperty;
};

// A stub whose COM objects follow an object type that can change: they are
// registered for a type and interface and made again when the type moves.
class AutomationRefCount : public OLEAutomationStub {
public:
    using OLEAutomationStub::OLEAutomationStub;
    void SetCOMObjects(ScriptID type, const char* interfaceID, int32_t) { SetRecord(type, interfaceID); }
    void ResetCOMObjects(ScriptID, ScriptID type, const char* interfaceID, int32_t)
    {
        SetRecord(type, interfaceID);
        ++m_resets;
    }
    // Whether the COM objects were flagged as gone (the object deleted).
    void SetAllDeletedFlags() { m_deleted = true; }
    bool AllDeleted() const { return m_deleted; }
    int32_t GetResetCount() const { return m_resets; }

private:
    int32_t m_resets = 0;
    bool m_deleted = false;
};

// The script face of a selection (0x7714, on selection classes): what is
// selected as script objects, and a script object made the selection.
class IScriptSelectionSuite : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7714};
    // 3: the selection's script objects appended to out; 0, or the error.
    virtual int32_t AppendSelectionScriptObjects(std::vector<InterfacePtr<IScript>>* out) = 0;
    // 4: the object this suite is on made the selection (mode 2: added to
    // it); 0, or the error.
    virtual int32_t SelectScriptObject(int32_t mode) = 0;

protected:
    ~IScriptSelectionSuite() = default;
};

// The host's script utilities (0x7715).
class IScriptUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7715};
    // 3: the script object of a persistent object (one reference), null
    // when it has none.
    virtual IScript* QueryScriptObject(const UIDRef& object) = 0;
    virtual IScript* QueryApplicationObject() = 0;                         // 4
    virtual bool16 IsChangeAllowed() = 0;                                   // 5
    // 6: sets the properties of the record on the object, by their providers.
    virtual int32_t ApplyProperties(const std::map<ScriptID, ScriptData>& record, IScript* object, ScriptID type) = 0;
    virtual void SetChangeAllowed(bool16 allowed) = 0;                      // 7: the host's
    // 8: the 0-based positions that a position code ('all ', 'firs',
    // 'last', 'midd', 'any ') names among count elements; 1 for another
    // code, 0 otherwise (nothing for count 0). 'midd' is (c - c mod 2) / 2;
    // 'any ' draws r in 0-32767 from the host's generator and takes
    // r * (c - 1) / 32767 rounded half up, in 64 bits.
    virtual int32_t ChoosePositions(ScriptID code, int32_t count, std::vector<int32_t>& positions) = 0;
    // 9: restarts the generator behind 'any ' (tests and reproducible runs).
    virtual void SeedPositions(uint64_t seed) = 0;
    // 10: where a make request ('crel') puts the new object: its argument
    // 'insh', a position code alone or a list of the code and a reference
    // object; 'Unkn' and no reference when it has none. 30476 when it is
    // neither.
    virtual int32_t GetLocation(IScriptRequestData* data, ScriptID* position, IScript** reference) = 0;
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    virtual void Reserved16() {}
    // 17: the object that answers a script object's requests (one reference).
    virtual IZelUnknown* QueryRequestHandler(IScript* object) = 0;
    // 18: the preference object of the class, code and parent (one reference).
    virtual IScript* QueryPrefsObject(ClassID scriptClass, ScriptID type, IScript* parent) = 0;

protected:
    ~IScriptUtils() = default;
};
