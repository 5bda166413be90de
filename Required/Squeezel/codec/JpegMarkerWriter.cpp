// Markers and segments written by the encode filter (ITU-T T.81 Annex B), in
// this order: SOI, the segment list (JFIF first, comment last), the APP14
// segment, the colour-transform segment of other tools where they need it,
// DQT, SOFn, DRI; before the first scan one DHT with every table; SOS before
// each scan; EOI.
#include "Required/Squeezel/codec/CodecErrors.h"
#include "Required/Squeezel/codec/JpegEncodeState.h"

namespace squeezel::encode {

namespace {

// High byte first, the byte order of the multi-byte fields written here, with each half masked:
// 300 goes out as 01 2C.
void Put16(EncodeState& s, int v)
{
    PutByte(s, (v >> 8) & 0xff);
    PutByte(s, v & 0xff);
}

void Put32(EncodeState& s, uint32_t v)
{
    Put16(s, static_cast<int>(v >> 16));
    Put16(s, static_cast<int>(v & 0xffff));
}

// Copied verbatim, so a record already holds its marker and length bytes; IsJfif reads them at
// offsets 1 to 3.
void PutRecord(EncodeState& s, const SegmentRecord* r)
{
    for (int32_t i = 0; i < r->length; ++i)
        PutByte(s, r->Bytes()[i]);
}

bool IsJfif(const SegmentRecord* r)
{
    const uint8_t* b = r->Bytes();
    // The length test comes first and keeps the reads up to b[8] inside the record. Bytes 2 and 3
    // hold the segment's own length, which leaves out the two marker bytes.
    return r->length >= 9 && b[1] == 0xE0 && ((b[2] << 8) | b[3]) >= 11 && b[4] == 'J' && b[5] == 'F' && b[6] == 'I'
        && b[7] == 'F' && b[8] == 0;
}

void WriteApp14(EncodeState& s)
{
    // The length goes out before the optional blocks, so the conditions here must match those
    // below. The 9 is length 2, version 2, flags 4 and transform 1.
    int length = kApp14IdentifierLength + 9;
    if (s.app14TextLength > 0)
        length += 3 + s.app14TextLength;
    const bool scanTable = s.frame.kind == kFrameProgressive && s.markedScans >= 2;
    // One type byte and a two-byte size, then a count, one number and one four-byte offset per
    // scan: three scans add 19.
    if (scanTable)
        length += 3 + 5 * s.markedScans + 1;
    WriteMarker(s, 0xEE);
    Put16(s, length);
    for (int i = 0; i < kApp14IdentifierLength; ++i)
        PutByte(s, kApp14Identifier[i]);
    Put16(s, s.app14Version);
    Put32(s, s.app14Flags);
    PutByte(s, s.frame.colourTransform);
    if (s.app14TextLength > 0) {
        PutByte(s, 4);
        Put16(s, s.app14TextLength);
        for (int i = 0; i < s.app14TextLength; ++i)
            PutByte(s, static_cast<uint8_t>(s.app14Text[i]));
    }
    if (scanTable) {
        PutByte(s, 3);
        Put16(s, 5 * s.markedScans + 1);
        PutByte(s, s.markedScans);
        for (int i = 0; i < s.markedScans; ++i)
            PutByte(s, s.markedNumbers[i]);
        // Taken after the numbers and before the zeros, so it names the first placeholder.
        // WriteEnd overwrites the zeros in place, which leaves the segment length true.
        s.tablePosition = s.target->procedures->Tell(s.target);
        for (int i = 0; i < s.markedScans; ++i)
            Put32(s, 0);
    }
}

// The colour-transform segment other tools read, written where they would
// otherwise guess the transform wrong: four components (they take CMYK) and
// three without a transform (they take YCbCr).
void WriteTransformSegment(EncodeState& s)
{
    const Frame& f = s.frame;
    if (f.components != 4 && !(f.components == 3 && f.colourTransform == 0))
        return;
    WriteMarker(s, 0xEE);
    Put16(s, kTransformSegmentPayload + 2);
    for (int i = 0; i < kTransformSegmentIdentifierLength; ++i)
        PutByte(s, kTransformSegmentIdentifier[i]);
    Put16(s, 100); // version
    Put16(s, 0); // flags
    Put16(s, 0);
    PutByte(s, f.colourTransform);
}

} // namespace

void WriteMarker(EncodeState& s, int code)
{
    // A marker must start on a byte boundary, so bits still pending are padded out first.
    PadBits(s);
    PutByte(s, 0xFF);
    PutByte(s, code);
}

void WriteHeaders(EncodeState& s)
{
    const Frame& f = s.frame;
    WriteMarker(s, 0xD8);
    if (s.ownJfif)
        PutRecord(s, s.ownJfif);
    // True for the head of the list alone, as the loop step clears it even after a skipped record.
    // With keepCallerJfif set, the list JFIF, comment, JFIF loses its last entry.
    bool first = true;
    for (const SegmentRecord* r = s.callerSegments; r; r = r->next, first = false)
        if (!IsJfif(r) || (first && s.keepCallerJfif))
            PutRecord(s, r);
    if (s.commentRecord)
        PutRecord(s, s.commentRecord);
    if (s.app14Version)
        WriteApp14(s);
    WriteTransformSegment(s);
    WriteMarker(s, 0xDB);
    // One selector byte and 64 values per table: two tables give 132.
    Put16(s, 65 * s.quantTables + 2);
    for (int t = 0; t < s.quantTables; ++t) {
        PutByte(s, t);
        for (int k = 0; k < 64; ++k)
            PutByte(s, s.written[t][k]);
    }
    WriteMarker(s, 0xC0 + f.kind);
    // Eight fixed bytes and three per component: 17 for three components.
    Put16(s, 3 * f.components + 8);
    PutByte(s, 8);
    Put16(s, f.height);
    Put16(s, f.width);
    PutByte(s, f.components);
    for (int c = 0; c < f.components; ++c) {
        // Identifiers count from 1; WriteScanHeader names components by the same c + 1.
        PutByte(s, c + 1);
        PutByte(s, (f.component[c].h << 4) + f.component[c].v);
        PutByte(s, f.component[c].quantSelector);
    }
    if (s.restartInterval) {
        WriteMarker(s, 0xDD);
        Put16(s, 4);
        Put16(s, s.restartInterval);
    }
    s.headersWritten = true;
    // The records put in front of the caller's are ours; they go once written.
    FreeSegmentList(s.stateMem, s.ownJfif);
    // Cleared so that the freed records are not reached again through the state.
    s.ownJfif = nullptr;
}

void WriteScanHeader(EncodeState& s)
{
    if (!s.tablesWritten) {
        int length = 2;
        // 17 is the class and number byte plus 16 counts: a table of 12 symbols adds 29.
        for (int i = 0; i < s.dcTables; ++i)
            length += 17 + s.dcDefinition[i].symbolCount;
        for (int i = 0; i < s.acTables; ++i)
            length += 17 + s.acDefinition[i].symbolCount;
        WriteMarker(s, 0xC4);
        Put16(s, length);
        for (int pass = 0; pass < 2; ++pass) {
            const HuffmanDefinition* definitions = pass == 0 ? s.dcDefinition : s.acDefinition;
            const int count = pass == 0 ? s.dcTables : s.acTables;
            for (int i = 0; i < count; ++i) {
                // Class in the high nibble, number in the low one: the second AC table is 0x11.
                PutByte(s, pass * 16 + i);
                for (int len = 1; len <= 16; ++len)
                    PutByte(s, definitions[i].counts[len]);
                for (int k = 0; k < definitions[i].symbolCount; ++k)
                    PutByte(s, definitions[i].symbols[k]);
            }
        }
        s.tablesWritten = true;
    }
    WriteMarker(s, 0xDA);
    Put16(s, 2 * s.scanComponents + 6);
    PutByte(s, s.scanComponents);
    for (int i = 0; i < s.scanComponents; ++i) {
        const int c = s.scanComp[i];
        int dc = s.comp[c].dcTable, ac = s.comp[c].acTable;
        // Progressive scans ignore the components' own tables: a DC scan names table 0 and an AC
        // scan the one table chosen for the scan.
        if (s.frame.kind == kFrameProgressive) {
            dc = 0;
            ac = s.ss == 0 ? 0 : s.scanAcTable;
        }
        PutByte(s, c + 1);
        PutByte(s, (dc << 4) + ac);
    }
    PutByte(s, s.ss);
    PutByte(s, s.se);
    PutByte(s, (s.ah << 4) + s.al);
}

void WriteEnd(EncodeState& s)
{
    // Padding before Tell makes the position include the last partial byte.
    PadBits(s);
    if (s.tablePosition >= 0 && s.markedScans >= 2) {
        Stm* t = s.target;
        const int32_t here = t->procedures->Tell(t);
        // If this fails the offsets stay zero and the stream still ends normally. A failed seek
        // back is an error, since EOI would land inside the table.
        if (here != -1 && t->procedures->Seek(t, s.tablePosition, 0) == 0) {
            // Put32 goes through PutByte, so gathering is switched off for the patch and bytesOut
            // restored after it: these bytes replace ones already counted.
            const bool wasGathering = s.gathering;
            s.gathering = false;
            const int64_t counted = s.bytesOut;
            for (int i = 0; i < s.markedScans; ++i)
                Put32(s, static_cast<uint32_t>(s.markedOffsets[i]));
            s.bytesOut = counted;
            s.gathering = wasGathering;
            if (t->procedures->Seek(t, here, 0) != 0)
                Fail(s, kErrCannotReposition);
        }
    }
    WriteMarker(s, 0xD9);
}

} // namespace squeezel::encode
