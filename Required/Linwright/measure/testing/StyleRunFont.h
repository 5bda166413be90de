// Test support: a run's font the way a composition has it: a host run
// style naming an installed family at a size (and a CJK character
// alignment), read by the module's own reader into its HostRunFont. Every
// value is the host's or the face's; nothing is set by the test.
#pragma once

#include "Required/Linwright/measure/HostRunValues.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IRunCharacterStyle.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <memory>
#include <string>

namespace linwright::test {

class StyleRunFont {
public:
    StyleRunFont() = default;
    StyleRunFont(IDataBase* db, const std::string& family, double size, int32_t alignment = 0)
    {
        Make(db, family, size, alignment);
    }
    // db: the document whose workspace lists the family.
    void Make(IDataBase* db, const std::string& family, double size, int32_t alignment = 0)
    {
        Reset();
        m_reader = std::make_unique<HostRunValuesReader>();
        m_style = InterfacePtr<IZelUnknown>(CreateObject(kRunStyleBoss, IRunStyle::kDefaultIID));
        InterfacePtr<IRunStyle>(m_style, IRunStyle::kDefaultIID)->SetDataBase(db);
        InterfacePtr<IFontFamilyList> families(db, GetWorkspaceUID(db), IFontFamilyList::kDefaultIID);
        InterfacePtr<IRunFontStyle> font(m_style, IRunFontStyle::kDefaultIID);
        if (!families || !font)
            return;
        font->SetFontFamily(families->GetFontFamilyUID(ZelString(family.c_str()), 1));
        font->SetPointSize(size);
        InterfacePtr<IRunCharacterStyle>(m_style, IRunCharacterStyle::kDefaultIID)->SetCharacterAlignment(alignment);
        m_values = m_reader->ValuesOf(m_style);
        if (m_values->font.face && m_values->font.face->FamilyName() == family)
            m_font = std::make_unique<HostRunFont>(*m_values);
    }
    // Lets the style go (before the host shuts down).
    void Reset()
    {
        m_font.reset();
        m_values = nullptr;
        m_reader.reset();
        m_style = InterfacePtr<IZelUnknown>();
    }
    // Whether the family is installed (else no font).
    bool Ok() const { return m_font != nullptr; }
    const HostRunFont* Get() const { return m_font.get(); }
    operator const RunFont&() const { return *m_font; }
    const HostRunFont* operator->() const { return m_font.get(); }
    const fontrel::Face& Face() const { return *m_values->font.face; }
    uint32_t Glyph(char32_t c) const { return uint32_t(m_values->font.GlyphOf(c)); }
    IZelUnknown* Style() const { return m_style.get(); }

private:
    InterfacePtr<IZelUnknown> m_style;
    std::unique_ptr<HostRunValuesReader> m_reader; // keeps the values the font reads
    const RunValues* m_values = nullptr;
    std::unique_ptr<HostRunFont> m_font;
};

} // namespace linwright::test
