// The attribute tag handlers of tagged text, one row each: the tag's long
// and short names, the handler's implementation ID, the attribute class it
// is attached to (0 for the four registered but attached to none), the
// class it answers, its value family and its range. The plug-in's class
// tables and the handlers' codecs are made from this one table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace bracketon {

enum class TTFamily : int32_t {
    Real,
    TableReal,
    Int16,
    TableInt32,
    Boolean,
    Tracking,
    Kerning,
    GlyphNumber,
    SpecialGlyph,
    Hyphenation,
    AltGlyphForm,
    Case,
    FigureStyle,
    CharAlign,
    LeadingModel,
    BreakBefore,
    PageNumType,
    Position,
    RubySpacing,
    RubyAlign,
    RubyOverhang,
    Underline,
    Alignment,
    KinsokuHang,
    GridAlign,
    KinsokuType,
    RuleMode,
    CellType,
    StrokeType,
    ServiceProvider,
    Color,
    FontFamily,
    FontStyle,
    Point,
    Language,
    MojikumiTable,
    WideString,
    KinsokuTable,
    TabRuler,
    TableColor,
};

struct TTHandlerRow {
    const char* longTag;
    const char* shortTag;
    uint32_t implementation;
    uint32_t attachedClass; // 0: attached to no class, never found by the reader
    uint32_t answersClass;  // what GetAttributeClassID answers
    TTFamily family;
    bool hasRange; // false: every value is valid
    double lo, hi;
};

// The handlers, in the order of their family tables.
inline constexpr size_t kHandlerCount = 279;
std::span<const TTHandlerRow> HandlerRows();
const TTHandlerRow* FindHandlerRow(uint32_t implementation);

} // namespace bracketon
