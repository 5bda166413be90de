// The style definitions of a tagged-text file and their resolution into the
// document's styles: based-on and next-style references, reports for what is
// missing or broken, the choice between the document's and the file's
// definition of a style both have, and the name of the file's copy. A
// reference that leads back to a definition being resolved is a cycle: the
// definition met again answers flag 2, and the referring one takes the root
// style without a report.
#pragma once

#include "Plug-ins/Filters/TaggedText/TTErrorList.h"

#include "Platform/Public/IDType.h"

#include <memory>
#include <string>
#include <vector>

namespace taggedtext {

// The head every definition record shares (styles, kinsoku and mojikumi
// sets, composite fonts).
struct TTDefinitionHead {
    bool resolved = false;
    bool visiting = false;
    UID style = kInvalidUID;
    UID nextStyle = kInvalidUID;
    UID basedOn = kInvalidUID;
    std::string keyboardShortcut;
    std::string name;
    std::string nextStyleName;
    std::string basedOnName;
    std::string alternativeName; // the name of the file's copy of a clashing style
};

// An attribute object as the reader holds it: the host's object behind it
// belongs to the story side (an attribute boss with its value).
class TTAttribute {
public:
    virtual ~TTAttribute() = default;
    virtual ClassID Class() const = 0;
};
using TTAttributeRef = std::shared_ptr<TTAttribute>;

struct TTStyleDefinition : TTDefinitionHead {
    std::vector<TTAttributeRef> attributes; // at most one per class, the last applied
    bool Carries(ClassID cls) const
    {
        for (const TTAttributeRef& a : attributes)
            if (a && a->Class() == cls)
                return true;
        return false;
    }
    // Applies an attribute, replacing the one of its class.
    void Apply(TTAttributeRef attribute)
    {
        for (TTAttributeRef& a : attributes)
            if (a->Class() == attribute->Class()) {
                a = std::move(attribute);
                return;
            }
        attributes.push_back(std::move(attribute));
    }
};

// What resolution needs of the document's styles (the style name tables
// 0x21a and 0x219, the style's data 0x218, the import options); the story
// builder stands behind it.
class TTStyleHost {
public:
    virtual ~TTStyleHost() = default;
    // UID of the style of that name in the document, kInvalidUID when none.
    virtual UID FindStyle(bool paragraph, const std::string& name) = 0;
    // Creates a style from the definition under the name; its UID.
    virtual UID CreateHostStyle(bool paragraph, TTStyleDefinition& definition, const std::string& name) = 0;
    // Gives the definition the document style: its based-on and next styles
    // and a copy of its attributes.
    virtual void ReadHostStyle(bool paragraph, TTStyleDefinition& definition, UID style) = 0;
    virtual void SetNextStyle(UID style, UID next) = 0;
    // 0: the document's definition wins; 1: the file's.
    virtual int16_t ConflictPolicy() = 0;
};

class TTStyleTable {
public:
    TTStyleTable(bool paragraph, UID rootStyle) : m_paragraph(paragraph), m_root(rootStyle) {}

    bool IsParagraph() const { return m_paragraph; }
    UID RootStyle() const { return m_root; }
    // Sets done when the table has no definitions; answers done.
    bool IsEmpty();
    bool Done() const { return m_done; }

    TTStyleDefinition& Add(std::unique_ptr<TTStyleDefinition> definition);
    const std::vector<std::unique_ptr<TTStyleDefinition>>& Definitions() const { return m_definitions; }
    int32_t LookupDefinitionByName(const std::string& name, bool includeUnresolved) const;
    int32_t LookupDefinitionByStyle(UID style, bool includeUnresolved) const;

    // 1 to go on; any other answer (a report's) stops the caller.
    int ResolveStyleDefinition(TTStyleDefinition& definition, int32_t& flag, TTStyleHost& host, TTErrorList& errors);
    int ResolveStyleTable(int32_t& flag, TTStyleHost& host, TTErrorList& errors);

    // "[No paragraph style]" or "[No character style]".
    const char* DefaultName() const;

private:
    bool m_paragraph;
    UID m_root;
    bool m_done = false;
    std::vector<std::unique_ptr<TTStyleDefinition>> m_definitions;
};

// Appends 1, 2, 3 ... (replacing the number appended before) until exists
// answers false for the name.
template <class Exists>
std::string MakeUniqueStyleName(const std::string& name, Exists exists)
{
    for (int n = 1;; ++n) {
        std::string candidate = name + std::to_string(n);
        if (!exists(candidate))
            return candidate;
    }
}

} // namespace taggedtext
