// The Glyphs panel's window over the widget layer: its state on the panel
// boss (IGlyphsPanelData), what the pop-up holds, and the calls the menu
// action and the tests use. The widgets themselves (the grid and its event
// handler, the pop-up, the Show menu, the zoom buttons, the font boxes)
// are implementations in GlyphsPanel.cpp.
#pragma once

#include "Plug-ins/Text/Runeboard/GlyphGrid.h"
#include "Plug-ins/Text/Runeboard/panel/RuneboardIDs.h"

#include "Platform/Public/ZelString.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <cstdint>
#include <vector>

namespace runeboard {

// The panel's state (0xd106 on the panel boss): the glyph set and grid
// metrics, the selected glyph (-1 none), the font by its PostScript name
// (empty: none), the Show mode (0..4, others ignored) and its feature tag,
// the grid's first visible row (its scroll bar's value), and the character
// a selection keeps across a change of font.
class IGlyphsPanelData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IGLYPHSPANELDATA;
    virtual GlyphSet& GetGlyphSet() = 0;                  // 3
    virtual GridMetrics& GetMetrics() = 0;                // 4
    virtual int32_t GetSelectedGlyph() = 0;               // 5
    virtual void SetSelectedGlyph(int32_t glyph) = 0;     // 6
    virtual ZelString GetFontName() = 0;                  // 7
    virtual void SetFontName(const ZelString& name) = 0;  // 8
    virtual int32_t GetShowMode() = 0;                    // 9
    virtual void SetShowMode(int32_t mode) = 0;           // 10
    virtual int32_t GetFeatureTag() = 0;                  // 11: GlyphTag form, 0 none
    virtual void SetFeatureTag(int32_t tag) = 0;          // 12
    virtual int32_t GetFirstRow() = 0;                    // 13
    virtual void SetFirstRow(int32_t row) = 0;            // 14: negative becomes 0
    virtual int32_t GetRememberedCharacter() = 0;         // 15
    virtual void SetRememberedCharacter(int32_t c) = 0;   // 16
    // 17: the rows the scroll bar ranges over (0: it is disabled).
    virtual int32_t GetScrollRange() = 0;
    virtual void SetScrollRange(int32_t rows) = 0;        // 18

protected:
    ~IGlyphsPanelData() = default;
};

// The alternates the pop-up shows (0xd101 on the pop-up boss), the pressed
// glyph first, and the one under the mouse (-1 none).
class IAlternatesPopupData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IALTERNATESPOPUPDATA;
    virtual void SetAlternates(const std::vector<int32_t>& glyphs) = 0; // 3
    virtual const std::vector<int32_t>& GetAlternates() = 0;           // 4
    virtual int32_t GetChosen() = 0;                                   // 5
    virtual void SetChosen(int32_t index) = 0;                         // 6
    virtual int32_t GetCellSize() = 0;                                 // 7
    virtual void SetCellSize(int32_t cell) = 0;                        // 8
    virtual ZelString GetFontName() = 0;                               // 9
    virtual void SetFontName(const ZelString& name) = 0;               // 10
    // 11: the hovered cell (-1 none) the view highlights.
    virtual int32_t GetHovered() = 0;
    virtual void SetHovered(int32_t index) = 0;                        // 12

protected:
    ~IAlternatesPopupData() = default;
};

// There is no screen headless: the pop-up is held inside one of this size
// at the origin, the window coordinates of the palettes.
constexpr int32_t kScreenWidth = 1920, kScreenHeight = 1080;

} // namespace runeboard
