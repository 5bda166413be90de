// Script values and the providers' shared calls.
#include "Platform/Public/IScripting.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"

ScriptData ScriptData::Boolean(bool16 v)
{
    ScriptData d;
    d.m_type = kBoolean;
    d.m_int = v ? 1 : 0;
    return d;
}

// Kept as a signed 32-bit integer; GetReal also reads it, widened to double.
ScriptData ScriptData::Int32(int32_t v)
{
    ScriptData d;
    d.m_type = kInt32;
    d.m_int = v;
    return d;
}

ScriptData ScriptData::Real(double v)
{
    ScriptData d;
    d.m_type = kReal;
    d.m_real = v;
    return d;
}

ScriptData ScriptData::String(const ZelString& v)
{
    ScriptData d;
    d.m_type = kString;
    d.m_string = v;
    return d;
}

// Shares m_int with the Boolean and Int32 kinds, so only m_type tells them apart; GetEnum casts
// the number back.
ScriptData ScriptData::Enum(ScriptID v)
{
    ScriptData d;
    d.m_type = kEnum;
    d.m_int = int32_t(v);
    return d;
}

ScriptData ScriptData::Object(IScript* v)
{
    ScriptData d;
    d.m_type = kObject;
    // InterfacePtr takes over a reference instead of adding one, so one is added for it here. A
    // null object still makes a value of type kObject, which GetObject then refuses.
    if (v)
        v->AddRef();
    d.m_object = InterfacePtr<IScript>(v);
    return d;
}

ScriptData ScriptData::List(std::vector<ScriptData> v)
{
    ScriptData d;
    d.m_type = kList;
    d.m_list = std::move(v);
    return d;
}

ScriptData ScriptData::Unit(double v, int32_t unitType)
{
    ScriptData d;
    d.m_type = kUnit;
    d.m_real = v;
    d.m_int = unitType;
    return d;
}

// No conversion between units: Unit(12, a) asked for another unit type is a mismatch. A plain real
// or integer carries no unit and is taken to be in the one asked for, so Int32(12) gives 12.0.
int32_t ScriptData::GetUnit(double* v, int32_t unitType) const
{
    if (!v || (m_type == kUnit && m_int != unitType))
        return kScriptTypeMismatch;
    if (m_type == kUnit) {
        *v = m_real;
        return kScriptNoError;
    }
    return GetReal(v);
}

int32_t ScriptData::GetBoolean(bool16* v) const
{
    if (m_type != kBoolean || !v)
        return kScriptTypeMismatch;
    *v = m_int ? kTrue : kFalse;
    return kScriptNoError;
}

// Strict, unlike GetReal: a stored real 3.0 is a mismatch, not rounded to 3.
int32_t ScriptData::GetInt32(int32_t* v) const
{
    if (m_type != kInt32 || !v)
        return kScriptTypeMismatch;
    *v = m_int;
    return kScriptNoError;
}

// Int32(3) reads as 3.0, but a kUnit value is refused so that its unit isn't lost unnoticed;
// GetUnit reads those.
int32_t ScriptData::GetReal(double* v) const
{
    if ((m_type != kReal && m_type != kInt32) || !v)
        return kScriptTypeMismatch;
    *v = m_type == kReal ? m_real : double(m_int);
    return kScriptNoError;
}

int32_t ScriptData::GetString(ZelString* v) const
{
    if (m_type != kString || !v)
        return kScriptTypeMismatch;
    *v = m_string;
    return kScriptNoError;
}

int32_t ScriptData::GetEnum(ScriptID* v) const
{
    if (m_type != kEnum || !v)
        return kScriptTypeMismatch;
    *v = ScriptID(m_int);
    return kScriptNoError;
}

int32_t ScriptData::GetObject(IScript** v) const
{
    if (m_type != kObject || !v || !m_object)
        return kScriptTypeMismatch;
    // The added reference is the caller's to release, so the object may outlive this value.
    m_object->AddRef();
    *v = m_object.get();
    return kScriptNoError;
}

int32_t CScriptProvider::ExecuteScriptCmd(ICommand* command, IDataBase* db)
{
    if (!command)
        return kScriptFailure;
    // Only a command with an empty item list is given db as its target; one that has items is left
    // as it came.
    if (db && command->GetItemList()->IsEmpty())
        command->SetTargetDataBase(db);
    return CmdUtils::ProcessCommand(command);
}

IDocument* PrefsScriptProvider::QueryPrefsDocument(IScript* object)
{
    // Climbs from object itself through its parents. The extra AddRef balances the release by the
    // loop's pointer, so the caller keeps its own reference; a null object skips the loop and
    // returns null.
    for (InterfacePtr<IScript> at(object ? (object->AddRef(), object) : nullptr); at;
         at = InterfacePtr<IScript>(at->QueryParent())) {
        // The nearest document ends the walk, even when its reference can't be instantiated and
        // the result is null.
        if (at->GetObjectType() == FourCC("docu")) {
            const UIDRef ref = at->GetObjectRef();
            return static_cast<IDocument*>(ref.InstantiateOrNil(IDocument::kDefaultIID));
        }
    }
    return nullptr;
}
