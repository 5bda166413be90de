// The story target over a story of the host: text edits through its text
// model with each undo record collected into the import's compound undo,
// styles and overrides on its paragraph and character strands, styles in
// the workspace's style tables, swatches in its swatch list. Attributes are
// host attribute objects; the attribute tag handlers make them from value
// text through the maker the plug-in gives.
#pragma once

#include "Plug-ins/Filters/Bracketin/TTStoryTarget.h"
#include "Plug-ins/Filters/TaggedText/TTHostColors.h"

#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/TextUndo.h"

#include <functional>

class ITextModel;

namespace bracketin {

// A host attribute object (one reference held) as the builder passes it.
class TTHostAttribute final : public taggedtext::TTAttribute {
public:
    TTHostAttribute(ClassID cls, InterfacePtr<IZelUnknown> object) : m_class(cls), m_object(std::move(object)) {}
    ClassID Class() const override { return m_class; }
    IZelUnknown* Object() const { return m_object.get(); }

private:
    ClassID m_class;
    InterfacePtr<IZelUnknown> m_object;
};

// Makes the attribute of a class from value text: the object, null when the
// class cannot be made, and the handler's status (0 read, 1 not converted,
// 2 out of range, 3 empty).
using TTAttributeMaker = std::function<InterfacePtr<IZelUnknown>(ClassID cls, const std::string& text, int32_t& status)>;

class TTHostStory : public TTStoryTarget, public taggedtext::TTHostColors {
public:
    // The story of the database; its workspace is the document's (or the
    // session's, for a story of the session workspace). undo collects the
    // records of the edits made with collect set; it outlives the target.
    TTHostStory(IDataBase* db, UID story, Compound_Undo& undo, TTAttributeMaker maker, int16_t conflictPolicy);
    ~TTHostStory() override;
    bool IsValid() const { return m_model != nullptr; }
    // The host object whose font manager and font menus hear of new
    // composite fonts (none: they are not told).
    void SetHostObject(IZelUnknown* host);

    int32_t InsertText(int32_t index, std::u16string_view text, bool collect) override;
    void DeleteText(int32_t index, int32_t count, bool collect) override;
    int32_t TextLength() override;
    bool ParagraphOf(int32_t index, int32_t& first, int32_t& last) override;
    void ApplyStyle(bool paragraph, int32_t start, int32_t length, UID style) override;
    void ApplyAttributes(bool paragraph, int32_t start, int32_t length, const std::vector<TTAttributeRef>& attributes,
                         bool override) override;

    TTAttributeRef CreateAttribute(ClassID cls, const std::string& valueText, int32_t& status) override;
    TTAttributeRef CreateColorAttribute(ClassID cls, UID swatch) override;
    TTAttributeRef CreateFontAttribute(const std::string& family) override;
    TTAttributeRef DefaultAttribute(ClassID cls) override;
    void EnsureCJKStrand() override {}
    std::unique_ptr<TTTableTarget> NewTable(int32_t index, int32_t rows, int32_t columns, double rowHeight,
                                            double columnWidth) override;
    TTCJKResources* CJK() override { return m_cjk.get(); }
    TTDocumentLinks* Links() override;
    int32_t HostFeatureSet() override;

    UID FindStyle(bool paragraph, const std::string& name) override;
    UID CreateHostStyle(bool paragraph, taggedtext::TTStyleDefinition& definition, const std::string& name) override;
    void ReadHostStyle(bool paragraph, taggedtext::TTStyleDefinition& definition, UID style) override;
    void SetNextStyle(UID style, UID next) override;
    int16_t ConflictPolicy() override { return m_policy; }


    // The workspace's root paragraph and character styles.
    UID RootStyle(bool paragraph);

private:
    void Collect(std::unique_ptr<UndoInfo> info, bool collect);

    IDataBase* m_db;
    UID m_story;
    UID m_workspace = kInvalidUID;
    InterfacePtr<ITextModel> m_model;
    Compound_Undo& m_undo;
    TTAttributeMaker m_maker;
    int16_t m_policy;
    std::unique_ptr<TTCJKResources> m_cjk;
    std::unique_ptr<TTDocumentLinks> m_links; // made on first use
};

} // namespace bracketin
