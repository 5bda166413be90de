// The story's focus manager (implementation 0x7f9c5 of ITextFocusManager):
// its foci move with every insertion and deletion the text model tells it
// of, as an owned item's anchor does, but stretch and shrink with text
// inside them.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ZelImplementation.h"

#include <vector>

namespace host {

constexpr ImplementationID kTextFocusManagerImpl{0x7f9c5};
// A paste command's data (IPasteData 0x1014) and the provider of the text
// selection's paste helpers (service 0x7f9c9).
constexpr ImplementationID kPasteDataImpl{0x22d};
constexpr ImplementationID kTextPasteHelperProviderImpl{0xca53};

class CTextFocusManager final : public CZelImplementation<ITextFocusManager> {
public:
    explicit CTextFocusManager(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CTextFocusManager() override;

    ITextFocus* NewFocus(const RangeData& range) override;
    void RemoveFocus(ITextFocus* focus) override;
    void SetFocusRange(int32_t n, const RangeData& range, bool16 notify) override;
    int32_t CountFoci() override { return int32_t(m_foci.size()); }
    ITextFocus* QueryNthFocus(int32_t n) override;
    void ReleaseHolder(ITextFocusHolder* holder) override;

    // Told by the text model after each edit.
    void TextInserted(int32_t index, int32_t count);
    void TextDeleted(int32_t index, int32_t count);
    // The story was read again: each range is held to its text when next asked.
    void TextReplaced();

private:
    std::vector<ITextFocus*> m_foci; // each held with a reference
};

std::string RegisterTextFoci(HostRegistrar& registrar);

} // namespace host
