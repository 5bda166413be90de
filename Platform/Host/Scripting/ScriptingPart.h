// The scripting layer's part of the host: script objects of the
// application, documents, spreads, page items, swatches, stories, text
// frames, paragraphs and text ranges (with the provider of a story's
// paragraphs), the base class
// of preference objects (0x7777), the script utilities (0x7715), the text
// utilities of scripts (0x28c) and the
// script-provider service (0x7705), and the driver that sends property
// accesses, events and lookups by code to the providers that describe them.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/IScripting.h"

#include <map>
#include <vector>

namespace host {

constexpr ImplementationID kHostScriptImpl{0xffac};
constexpr ImplementationID kPrefsScriptImpl{0xffad};
constexpr ImplementationID kScriptUtilsImpl{0xffae};
constexpr ImplementationID kScriptProviderServiceImpl{0x7705};
constexpr ImplementationID kTextScriptUtilsImpl{0xffaf};
constexpr ClassID kPrefsScriptObjectBoss{0x7777};
// A stretch of a story as a script object (a paragraph 'cpar', a text
// range 'ctxt', a character, insertion point, word, line or text column),
// and the provider of a story's paragraphs and of the units of text.
constexpr ClassID kTextStretchScriptBoss{0x7fc00};
constexpr ImplementationID kTextStretchScriptImpl{0x7fc01};
constexpr ClassID kParagraphsScriptProviderBoss{0x7fc02};
constexpr ImplementationID kParagraphsScriptProviderImpl{0x7fc03};
// Where script coordinates are measured from (IScriptGeometryUtils 0x2c37).
constexpr ImplementationID kScriptGeometryUtilsImpl{0x7fc04};

// Empty text on success.
std::string RegisterScriptingPart(HostRegistrar& registrar);

// A script's requests, as a script would send them. Every call clears the
// host's error code first and answers the provider's result (0, or the
// scripting error).
class ScriptDriver {
public:
    ScriptDriver() = default;
    int32_t Get(IScript* object, ScriptID property, ScriptData* value);
    int32_t Set(IScript* object, ScriptID property, const ScriptData& value);
    // Each property of the record, as a request carrying it ('prdt').
    int32_t SetRecord(IScript* object, const std::map<ScriptID, ScriptData>& record);
    // An event sent to the target; the reply is the last value the provider
    // appended. An argument 'kocl' (the class to count or make) sends it to
    // the provider of that class's collection under the target.
    int32_t Event(IScript* target, ScriptID event, const std::map<ScriptID, ScriptData>& arguments,
                  const std::map<ScriptID, ScriptData>& properties, ScriptData* reply);
    // The elements of a collection of the parent that the index form names.
    int32_t Lookup(IScript* parent, ScriptID element, int32_t form, const ScriptData& value,
                   std::vector<InterfacePtr<IScript>>& found);
    // The objects a specifier names, looked up again from its object's
    // parent by its form ('indx', 'ID  ', 'name', 'rang').
    int32_t Resolve(const ScriptObject& specifier, std::vector<InterfacePtr<IScript>>& found);
};

} // namespace host
