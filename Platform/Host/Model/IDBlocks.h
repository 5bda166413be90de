// The one table of the host's own ID blocks: which sub-layer owns which
// host-private numbers. It lives here, in the lowest layer, so that every
// part that registers IDs (the sub-layers and the widget layer) can see it.
//
// Two kinds of number, told apart by range alone:
//  - Public numbers (everything outside the two ranges below) mirror the
//    original application's: plug-ins reach those interfaces, classes and
//    implementations by number (0x101 the session, 0x201 a story, 0x1b01 a
//    text attribute...). They belong to the SDK's headers, not to a block.
//  - Host-private numbers lie in 0xfe00-0xffff or 0x7f000-0x7ffff: the
//    host's own interfaces, classes and implementations (and the service
//    and protocol IDs it made up), which no original plug-in knows. Each
//    lies in exactly one block below.
// One number may name an interface, a class and an implementation at once
// (the object model keeps the three apart); a block covers all three.
//
// The 0xfe00-0xffff range filled up piece by piece, so a sub-layer owns
// several fragments of it. Those numbers stay: implementation IDs are stored
// in document files, and plug-ins and tests name the IIDs. A new host ID
// takes the next free number of its sub-layer's blocks (0x7f200-0x7fcff and
// the later ones above it);
// the fragments' gaps are not reused.
//
// Platform/Host/Program/IDBlocksTest.cpp checks that no two blocks overlap
// and that every host-private class, IID and implementation that the host
// registers under plug-in 0 (RegisterHostParts, part by part, and the
// story-service stand-in) lies in a block of the sub-layer that registers it
// (an interface may also be brought in by a layer above its owner, which
// implements an interface a lower layer declares). Service and protocol IDs
// are not in the registry: they are listed here and kept by hand.
#pragma once

#include <cstdint>

namespace host {

// The host's sub-layers in dependency order (a layer sees those before
// it); kWidgets is Platform/Vistrel, whose part registers as the host's.
enum class SubLayer : uint8_t {
    kModel,
    kDatabase,
    kCommands,
    kAttributes,
    kDocuments,
    kStructure,
    kImages,
    kText,
    kLayout,
    kSelection,
    kScripting,
    kTools,
    kWidgets,
    kTests, // tests' own classes and implementations; no host part uses them
};

struct IDBlock {
    uint32_t first;
    uint32_t last; // inclusive
    SubLayer layer;
    const char* what;
};

inline constexpr IDBlock kIDBlocks[] = {
    // ---- 0xfe00-0xffff: the first host range, now full -------------------
    {0xfe00, 0xfe0f, SubLayer::kModel, "object model, host object, boss identity, stream type, host link, locale"},
    {0xfe10, 0xfe21, SubLayer::kCommands, "command processor, command and error utilities, announcer, delete, UID list data"},
    {0xfe22, 0xfe26, SubLayer::kDatabase, "paged lists, stream and schema utilities, list pages"},
    {0xfe27, 0xfe37, SubLayer::kCommands, "data interfaces, subjects, service registry, signals"},
    {0xfe38, 0xfe3f, SubLayer::kAttributes, "attribute-boss utilities, attribute objects"},
    {0xfe40, 0xfe56, SubLayer::kDocuments, "session, application, documents, files, layout structure"},
    {0xfe57, 0xfe5e, SubLayer::kWidgets, "alerts, dialog script, dialogs"},
    {0xfe5f, 0xfe5f, SubLayer::kDocuments, "workspace"},
    {0xfe60, 0xfe9f, SubLayer::kTests, "tests of the host and of plug-ins"},
    {0xfea0, 0xfea1, SubLayer::kWidgets, "buttons, clipboard"},
    {0xfea2, 0xfea5, SubLayer::kImages, "system information, graphics port, offscreen"},
    {0xfea6, 0xfea6, SubLayer::kLayout, "page-item drawer"},
    {0xfea7, 0xfea9, SubLayer::kWidgets, "pasteboard, data exchange"},
    {0xfeaa, 0xfeab, SubLayer::kDocuments, "database table"},
    {0xfeac, 0xfeaf, SubLayer::kWidgets, "button-press and nudge protocols"},
    {0xfeb0, 0xfebf, SubLayer::kImages, "image formats, progress bars, image export, progress script"},
    {0xfec0, 0xfecf, SubLayer::kText, "linguistic services, dictionary folders"},
    {0xfed0, 0xfed2, SubLayer::kStructure, "story-service stand-in (test support)"},
    {0xfed3, 0xfed6, SubLayer::kDocuments, "document file commands"},
    {0xfed7, 0xfedf, SubLayer::kStructure, "link and page-item commands"},
    {0xfee0, 0xfeef, SubLayer::kWidgets, "dialog and list widgets, preferences panels, widget observer"},
    {0xfef0, 0xfeff, SubLayer::kStructure, "links, data links, page-item command data and announcers"},
    {0xffac, 0xffaf, SubLayer::kScripting, "script objects, providers, utilities"},
    {0xffc0, 0xffc0, SubLayer::kLayout, "draw-event dispatcher"},
    {0xffc1, 0xffc1, SubLayer::kAttributes, "colour service"},
    {0xffc4, 0xffc5, SubLayer::kSelection, "selection extension, selection manager"},
    {0xffc6, 0xffc6, SubLayer::kAttributes, "graphic defaults of a workspace"},
    {0xffc7, 0xffc7, SubLayer::kModel, "host notifiers"},
    {0xffc8, 0xffcb, SubLayer::kAttributes, "graphic attribute classes, generic style lists"},
    {0xffcc, 0xffcc, SubLayer::kDocuments, "styles files"},
    {0xffcd, 0xffce, SubLayer::kAttributes, "graphic attributes"},
    {0xffd1, 0xffd1, SubLayer::kCommands, "workspace signal data"},
    {0xffd2, 0xffd3, SubLayer::kDocuments, "workspace graphic defaults, preferences"},
    {0xffd4, 0xffe5, SubLayer::kAttributes, "graphic attributes, inks, colour data, styles"},
    {0xffe6, 0xfff3, SubLayer::kLayout, "layout windows and views, drawing, image cache"},
    {0xfff7, 0xfffd, SubLayer::kSelection, "selections, suites, defaults"},
    // 0xfffe and 0xffff are resource wildcards and end marks, never IDs.

    // ---- 0x7f000-0x7f1ff: taken as the first range filled ------------------
    {0x7f000, 0x7f009, SubLayer::kText, "stories, strands, owned items"},
    {0x7f00a, 0x7f015, SubLayer::kAttributes, "text attributes, text styles"},
    {0x7f016, 0x7f01f, SubLayer::kText, "attribute strand"},
    {0x7f020, 0x7f020, SubLayer::kText, "text attribute access"},
    {0x7f021, 0x7f026, SubLayer::kSelection, "objects by ID, selection utilities, pointer tool, default tool"},
    {0x7f027, 0x7f028, SubLayer::kAttributes, "delete-swatch command"},
    {0x7f029, 0x7f029, SubLayer::kText, "story character service (a service ID)"},
    {0x7f02a, 0x7f02a, SubLayer::kCommands, "conversion service (a service ID)"},
    {0x7f040, 0x7f04f, SubLayer::kStructure, "index and hyperlinks"},
    {0x7f080, 0x7f083, SubLayer::kAttributes, "tints and gradients"},
    {0x7f084, 0x7f090, SubLayer::kText, "fonts, font family class"},
    {0x7f0a0, 0x7f0af, SubLayer::kTests, "tests' stand-ins: the style-name load command of Quillet's, a table suite of Gridmere's"},
    {0x7f0c0, 0x7f0cf, SubLayer::kSelection, "hyperlinks' face, their suite and commands"},
    {0x7f100, 0x7f101, SubLayer::kSelection, "place preferences and utility"},
    {0x7f102, 0x7f102, SubLayer::kImages, "file-type registry"},
    {0x7f103, 0x7f10f, SubLayer::kWidgets, "keyboard state, reveal file, folder chooser, wait cursor, open-file dialog"},
    {0x7f110, 0x7f111, SubLayer::kSelection, "front selection and its protocol"},
    {0x7f112, 0x7f112, SubLayer::kDocuments, "document place state"},
    {0x7f140, 0x7f15f, SubLayer::kTools, "zoom command; the drawing tools' new-document copy, shape path, ellipse size"},

    // ---- 0x7f200-0x7fcff: one block per sub-layer for every new ID ---------
    {0x7f200, 0x7f2ff, SubLayer::kModel, "object model"},
    {0x7f300, 0x7f3ff, SubLayer::kDatabase, "database"},
    {0x7f400, 0x7f4ff, SubLayer::kCommands, "commands"},
    {0x7f500, 0x7f51f, SubLayer::kAttributes, "attributes"},
    // 0x7f520-0x7f53f: the export issue's; 0x7f524-0x7f53f not given out yet.
    {0x7f520, 0x7f520, SubLayer::kDocuments, "page-range utility"},
    {0x7f521, 0x7f521, SubLayer::kWidgets, "page-range edit box"},
    {0x7f522, 0x7f523, SubLayer::kDatabase, "signature of the next database"},
    {0x7f540, 0x7f5ff, SubLayer::kAttributes, "attributes"},
    {0x7f600, 0x7f6ff, SubLayer::kDocuments, "documents"},
    {0x7f700, 0x7f7ff, SubLayer::kStructure, "structure"},
    {0x7f800, 0x7f8ff, SubLayer::kImages, "images"},
    {0x7f900, 0x7f9ff, SubLayer::kText, "text"},
    {0x7fa00, 0x7faff, SubLayer::kLayout, "layout"},
    {0x7fb00, 0x7fbff, SubLayer::kSelection, "selection"},
    {0x7fc00, 0x7fc7f, SubLayer::kScripting, "scripting"},
    {0x7fc80, 0x7fcff, SubLayer::kWidgets, "widgets"},
    // ---- 0x7fd00-0x7ffff: sub-layers added later --------------------------
    {0x7fd00, 0x7fd7f, SubLayer::kTools, "tools, trackers"},
    {0x7fd80, 0x7fdff, SubLayer::kText, "text, once its first block filled"},
    {0x7fe20, 0x7fe3f, SubLayer::kText, "text: a composer's ruby runs"},
    {0x7fe40, 0x7fe4f, SubLayer::kImages, "GIF and JPEG export filters, JPEG and GIF import formats"},
    {0x7fe50, 0x7fe5f, SubLayer::kText, "text: the insertion signal (0x7fe5e-f: its test's recorder)"},
    // the rest of 0x7fe00-0x7ffff: not given out yet.
};

constexpr bool IsHostPrivateID(uint32_t id)
{
    return (id >= 0xfe00 && id <= 0xffff) || (id >= 0x7f000 && id <= 0x7ffff);
}

// The block holding id, or null (a public number, or a gap).
constexpr const IDBlock* FindIDBlock(uint32_t id)
{
    for (const IDBlock& b : kIDBlocks)
        if (id >= b.first && id <= b.last)
            return &b;
    return nullptr;
}

constexpr const char* SubLayerName(SubLayer layer)
{
    constexpr const char* kNames[] = {"Model",  "Database", "Commands", "Attributes", "Documents", "Structure", "Images",
                                      "Text",   "Layout",   "Selection", "Scripting", "Tools",     "Widgets",
                                      "Tests"};
    return kNames[static_cast<int>(layer)];
}

} // namespace host
