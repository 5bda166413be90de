// The document's index and hyperlinks as the story builder fills them: the
// index and hyperlink lists of the document's workspace, page references
// and text anchors at characters of the story being imported.
#pragma once

#include "Plug-ins/Filters/Bracketin/TTStoryTarget.h"

#include "Platform/Public/IIndexHyperlinks.h"
#include "Platform/Public/InterfacePtr.h"

#include <functional>
#include <vector>

class ITextModel;

namespace bracketin {

class TTHostLinks final : public TTDocumentLinks {
public:
    // Hands an edit's undo record to the import's compound undo.
    using Collector = std::function<void(std::unique_ptr<UndoInfo>)>;

    TTHostLinks(IDataBase* db, UID workspace, UID story, Collector collect);
    // False when the workspace keeps no index or hyperlinks.
    bool IsValid() const { return m_index && m_hyperlinks && m_model; }

    void AddPageReference(const TTIndexTopic& topic, int32_t rangeType, UID pageNumberStyle, UID nextUseStyle,
                          int32_t count, int32_t markerIndex) override;
    void AddCrossReference(const TTIndexTopic& topic, int32_t type, const std::u16string& customText,
                           const TTIndexTopic& referenced) override;
    std::u16string UniqueHyperlinkName(const std::u16string& name) override;
    // The documents have no pages here: no page destination is made.
    UID NewPageDestination(const std::u16string& name, int32_t page, int32_t zoomType, double zoomFactor) override;
    UID NewURLDestination(const std::u16string& name, const std::string& url) override;
    UID NewTextDestination(const std::u16string& name, int32_t index) override;
    void HideDestination(UID destination) override;
    UID FindDestination(const std::u16string& name) override;
    UID NewHyperlinkSource(const std::u16string& name, int32_t first, int32_t last) override;
    void NewHyperlink(UID source, const std::u16string& name, UID destination,
                      const TTHyperlinkAppearance& appearance) override;
    // Marks the characters of the page references made.
    void Finish() override;

private:
    IDataBase* m_db;
    UID m_story;
    InterfacePtr<IDocIndex> m_index;
    InterfacePtr<IDocHyperlinks> m_hyperlinks;
    InterfacePtr<ITextModel> m_model;
    Collector m_collect;
    std::vector<UID> m_markers; // page references made, their characters to mark
};

} // namespace bracketin
