// Text frames, the story's frame list and parcels, wax lines and the
// default composer (README "Frames"). The interfaces are the SDK's
// (ITextFrames.h, ITextParcels.h); this header has the host's IDs and the
// calls that make frames.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/ITextFrames.h"

#include <string>

namespace host {

class TextMeasurer;

// Host-private IDs of the text block (Model/IDBlocks.h, 0x7f900-0x7f9ff).
// 0x7f900 is IWaxStrand's IID, 0x7f901 the text frame class (ITextFrames.h),
// 0x7f9f8 the composer's line target IComposerLineTarget (ITextComposer.h).
constexpr ImplementationID kTextFrameImpl{0x7f902};         // ITextFrame on the frame, persistent
constexpr ImplementationID kFrameListImpl{0x7f903};         // IFrameList on the story, persistent
constexpr ImplementationID kWaxStrandImpl{0x7f904};         // IWaxStrand on the story
constexpr ImplementationID kStoryParcelListImpl{0x7f905};   // IParcelList on the story
constexpr ImplementationID kStoryParcelModelImpl{0x7f906};  // IParcelModel on the story
constexpr ImplementationID kStoryInvalidationImpl{0x7f907}; // IParcelInvalidation on the story
constexpr ImplementationID kTextFrameInvalImpl{0x7f908};    // IParcelInvalidate on the frame
constexpr ImplementationID kTextFrameTransformImpl{0x7f909}; // ITransform 0x2c07 on the frame
constexpr ImplementationID kTextFrameContentCmdImpl{0x7f9cb}; // class kTextFrameContentCmdBoss 0x7f9ca
// Insets and column settings (FrameColumns.cpp, SDK ITextFrameColumns.h).
constexpr ImplementationID kTextFrameInsetImpl{0x7f90a};      // ITextInset 0x370c on the frame, persistent
constexpr ImplementationID kTextFrameColumnDataImpl{0x7f90b}; // ITextColumnData 0x256 on the frame, persistent
constexpr ImplementationID kTextInsetDataImpl{0x7f90c};       // ITextInset on the inset command
constexpr ImplementationID kTextColumnDataImpl{0x7f90d};      // ITextColumnData on the column command
constexpr ImplementationID kTextInsetCmdImpl{0x7f90e};        // class kTextInsetCmdBoss 0x370e
constexpr ImplementationID kTextColumnsCmdImpl{0x7f90f};      // class kTextColumnsCmdBoss 0x267

// Empty text on success.
std::string RegisterFramesPart(HostRegistrar& registrar);
// The insets, column settings and their commands (called by it).
std::string RegisterFrameColumnsPart(HostRegistrar& registrar);

// A new text frame in the database (inside the running change, if any)
// with the bounds and columns, at the end of the story's chain; kInvalidUID
// when the database or story is missing or the columns leave no width.
UID NewTextFrame(IDataBase* db, UID story, const ZelRect& bounds, int32_t columns, ZelReal gutter,
                 ClassID cls = kTextFrameBoss);

// The frame's own transform (ITransform 0x2c07: its inner coordinates to
// its parent's, which are the pasteboard's), the identity until set; the
// story's parcels in the frame answer it as their parcel matrix, so what
// is placed in them (a table frame) lies turned with the frame. Kept with
// the frame only while it is not the identity, so frames never turned keep
// their stored bytes. Set it before the story composes into the frame.
// False for no text frame or a matrix that cannot be inverted.
bool SetTextFrameMatrix(IDataBase* db, UID frame, const ZelMatrix& matrix);

// A text frame's columns lie inside its insets (ITextInset 0x370c). Whether
// these insets leave the frame's columns room (true for a frame of a class
// other than the host's); and the frame's story told that the frame's
// insets or columns changed (an undo or redo putting them back included),
// so it composes into the columns as they are now.
bool TextFrameInsetsFit(IZelUnknown* frame, double left, double top, double right, double bottom);
// Whether the frame's columns fit in these bounds inside its insets.
bool TextFrameBoundsFit(IZelUnknown* frame, const ZelRect& bounds);
void TextFrameLayoutChanged(IZelUnknown* frame);
// The same for every text frame of the list (a command's undo and redo).
void TextFramesLayoutChanged(const UIDList& items);

// What the frame list keeps of a composed line (README "Frames"): the
// record's identity, new each time the line is composed, and its place
// relative to the line before it in its parcel (lead), its height and the
// space kept below it. An edit leaves the records of the lines it only
// pushes on as they were. False when the story has no such line.
struct WaxLineRecord {
    uint32_t id = 0;
    double lead = 0, height = 0, after = 0;
};
bool GetWaxLineRecord(IDataBase* db, UID story, int32_t line, WaxLineRecord* out);

// The measurer composition uses in this process (the default one over the
// installed faces until a test or a later layer sets another; the caller
// keeps ownership of what it sets, and null brings the default back).
TextMeasurer* GetTextMeasurer();
void SetTextMeasurer(TextMeasurer* measurer);

} // namespace host
