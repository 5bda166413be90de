// Marker and segment parsing of the decode filter (ITU-T T.81 Annex B).
// Trap: the reader holds a one-byte look-ahead; after EOI nothing more is
// taken from the source, and the end of the source inside a segment is code 10.
#include "Required/Squeezel/codec/CodecErrors.h"
#include "Required/Squeezel/codec/JpegDecodeState.h"
#include "Required/Squeezel/codec/JpegLimits.h"

#include <cstring>

namespace squeezel::decode {

namespace {

// Reads a big-endian pair, high byte first: 01 02 gives 258. The high byte is read in its own
// statement because C++ does not fix the order in which the operands of | are evaluated; in one
// expression the two bytes could swap.
int32_t Read16(DecodeState& s)
{
    int32_t hi = ReadByte(s);
    return (hi << 8) | ReadByte(s);
}

// Zero or less reads nothing. The bytes go through ReadByte, so a source that ends inside them
// still raises kErrUnexpectedEnd.
void Skip(DecodeState& s, int32_t n)
{
    while (n-- > 0)
        ReadByte(s);
}

// Fills s.frame, whose kind ReadSegment has already set, and returns the bytes the segment still
// holds. As with the other readers here, the result is negative when the contents overran the
// declared length, and ReadSegment turns that into an error.
int32_t ReadFrame(DecodeState& s)
{
    if (s.frameSeen)
        Fail(s, kErrInvalidData, 20);
    int32_t length = Read16(s);
    if (ReadByte(s) != 8)
        Fail(s, kErrInvalidData, 21);
    Frame& f = s.frame;
    f.height = static_cast<uint16_t>(Read16(s));
    f.width = static_cast<uint16_t>(Read16(s));
    if (f.width == 0 || f.height == 0)
        Fail(s, kErrOutOfRange, 22);
    int n = ReadByte(s);
    if (n < 1 || n > limits::kMaxComponents)
        Fail(s, kErrInvalidData, 23);
    f.components = n;
    for (int c = 0; c < n; ++c) {
        auto& fc = f.component[c];
        fc.id = static_cast<uint8_t>(ReadByte(s));
        int sampling = ReadByte(s);
        fc.h = static_cast<uint8_t>(sampling >> 4);
        fc.v = static_cast<uint8_t>(sampling & 15);
        fc.quantSelector = static_cast<uint8_t>(ReadByte(s));
    }
    // An application segment read before the frame has left its wish in requestedTransform; one
    // read afterwards resolves the transform again itself.
    CheckFrame(s.error, f, s.requestedTransform, false);
    // Set last, because the table, scan and application readers take frameSeen to mean that the
    // component fields are filled in.
    s.frameSeen = true;
    // Length, precision, height, width and count take 8 bytes and each component 3, so a declared
    // 17 with three components leaves 0.
    return length - 8 - 3 * n;
}

// One segment may hold several tables, each of 65 or 129 bytes. A length that is too short still
// reads its last table whole and leaves the count negative: length 10 gives 8 - 65 = -57.
int32_t ReadQuantTables(DecodeState& s)
{
    // Once a progressive image has begun its scans its tables are frozen; a sequential one may
    // still replace them between scans.
    if (s.frame.kind == kFrameProgressive && s.sosSeen)
        Fail(s, kErrInvalidData, 30);
    int32_t left = Read16(s) - 2;
    while (left > 0) {
        int pqtq = ReadByte(s);
        int tq = pqtq & 15;
        int pq = pqtq >> 4;
        if (tq > 3)
            Fail(s, kErrInvalidData, 31);
        for (int k = 0; k < 64; ++k) {
            int32_t value = pq == 0 ? ReadByte(s) : Read16(s);
            if (value == 0)
                Fail(s, kErrInvalidData, 32);
            s.quant[tq][k] = static_cast<uint16_t>(value);
        }
        left -= 1 + (pq == 0 ? 64 : 128);
        // The highest slot read plus one, the bound that ReadScanHeader holds each quantSelector
        // to.
        if (tq + 1 > s.definedQuantTables)
            s.definedQuantTables = tq + 1;
    }
    s.dqtSeen = true;
    return left;
}

// Tables are checked against the process known so far. Before the frame header the baseline limits
// hold, so a progressive stream can use slots 2 and 3 or the larger AC alphabet only in segments
// after its frame header.
int32_t ReadHuffmanTables(DecodeState& s)
{
    int32_t left = Read16(s) - 2;
    const bool progressive = s.frameSeen && s.frame.kind == kFrameProgressive;
    const bool baseline = !s.frameSeen || s.frame.kind == kFrameBaseline;
    while (left > 0) {
        int tcth = ReadByte(s);
        // Bit 4 is the class and bits 0 and 1 the slot; with any other bit set the byte fails.
        if (tcth & ~0x13)
            Fail(s, kErrInvalidData, 40);
        const bool ac = (tcth & 0x10) != 0;
        const int index = tcth & 3;
        if (baseline && index >= 2)
            Fail(s, kErrInvalidData, 41);
        HuffmanTable& t = ac ? s.ac[index] : s.dc[index];
        // Built aside and copied into its slot at the end, so a failure halfway leaves the earlier
        // table intact.
        HuffmanTable fresh;
        int total = 0;
        // Codes still free at the current length: two at length 1, and those left unused double
        // for the next. One code of length 1 leaves (2 - 1) * 2 = 2; two leave 0 and fail, since
        // at least one code has to stay free.
        int32_t space = 2;
        for (int len = 1; len <= 16; ++len) {
            fresh.counts[len] = static_cast<uint8_t>(ReadByte(s));
            total += fresh.counts[len];
            space = (space - fresh.counts[len]) * 2;
            if (space < 1)
                Fail(s, kErrInvalidData, 42);
        }
        const int most
            = !ac ? limits::kMaxDcSymbols : (progressive ? limits::kMaxAcSymbolsProgressive : limits::kMaxAcSymbols);
        // Tested before the symbols are read, so the loop below cannot write more than the limit
        // for this class.
        if (total > most)
            Fail(s, kErrOutOfRange, 43);
        for (int i = 0; i < total; ++i) {
            int sym = ReadByte(s);
            if (!ac) {
                if (sym > 11)
                    Fail(s, kErrInvalidData, 44);
            } else {
                // The high nibble is the zero run, the low one the size. With size 0 a sequential
                // scan knows only 00 (end of block) and F0 (sixteen zeros); runs 1 to 14 are the
                // end-of-band runs of progressive scans.
                int size = sym & 15, run = sym >> 4;
                if (size > 10)
                    Fail(s, kErrInvalidData, 45);
                if (size == 0 && run != 0 && run != 15 && !progressive)
                    Fail(s, kErrInvalidData, 46);
            }
            fresh.symbols[i] = static_cast<uint8_t>(sym);
        }
        BuildHuffmanTable(fresh, ac);
        t = fresh;
        left -= 17 + total;
    }
    s.dhtSeen = true;
    return left;
}

int32_t ReadRestartInterval(DecodeState& s)
{
    int32_t length = Read16(s);
    s.restartInterval = Read16(s);
    s.expectedRestart = 0;
    return length - 4;
}

int32_t ReadScanHeader(DecodeState& s)
{
    if (!s.frameSeen || !s.dqtSeen || !s.dhtSeen)
        Fail(s, kErrInvalidData, 50);
    int32_t length = Read16(s);
    int ns = ReadByte(s);
    if (ns < 1 || ns > s.frame.components)
        Fail(s, kErrInvalidData, 51);
    // Six fixed bytes and two for each component, so one component needs a length of 8. A short
    // length fails here, before any component is read.
    int32_t left = length - 2 * ns - 6;
    if (left < 0)
        Fail(s, kErrInvalidData, 52);
    for (int i = 0; i < ns; ++i) {
        int selector = ReadByte(s);
        int c = 0;
        // Components are named by id, not by position; c reaching the component count means that
        // no id matched.
        while (c < s.frame.components && s.frame.component[c].id != selector)
            ++c;
        if (c == s.frame.components)
            Fail(s, kErrInvalidData, 53);
        for (int j = 0; j < i; ++j)
            if (s.scan[j].component == c)
                Fail(s, kErrInvalidData, 54);
        int tables = ReadByte(s);
        int dcSel = tables >> 4, acSel = tables & 15;
        if (dcSel > 3 || acSel > 3)
            Fail(s, kErrInvalidData, 55);
        if (s.frame.component[c].quantSelector >= s.definedQuantTables)
            Fail(s, kErrInvalidData, 56);
        s.scan[i] = ScanComponent{c, dcSel, acSel, 0};
    }
    s.scanComponents = ns;
    // Declarators are initialised from left to right, so the three bytes are taken in stream
    // order.
    int ss = ReadByte(s), se = ReadByte(s), a = ReadByte(s);
    int ah = a >> 4, al = a & 15;
    if (s.frame.kind == kFrameProgressive) {
        // A scan that starts at 0 carries DC alone, so Se must be 0 as well. A refinement (Ah
        // above 0) must lower the bit position: 0x21 passes, 0x22 fails.
        if (se > 63 || ss > se || (ss == 0 && se != 0) || (ah != 0 && al >= ah) || al > 11)
            Fail(s, kErrInvalidData, 57);
        if (ss != 0 && ns != 1)
            Fail(s, kErrInvalidData, 58);
        s.ss = ss;
        s.se = se;
        s.ah = ah;
        s.al = al;
    } else {
        // A sequential scan covers the full band whatever the three bytes say.
        s.ss = 0;
        s.se = 63;
        s.ah = s.al = 0;
    }
    return left;
}

int32_t ReadApp14Extension(DecodeState& s, int32_t n)
{
    // n counts the payload bytes after the identifier.
    s.app14Version = static_cast<uint16_t>(Read16(s));
    uint32_t flags = static_cast<uint32_t>(Read16(s)) << 16;
    flags |= static_cast<uint32_t>(Read16(s));
    s.app14Flags = flags;
    int transform = ReadByte(s);
    // ReadSegment lets application segments through before SOI, so the order is tested here.
    if (!s.soiSeen || s.sosSeen)
        Fail(s, kErrInvalidData, 60);
    s.requestedTransform = transform;
    s.app14Seen = true;
    if (s.frameSeen) {
        // After the frame header: resolve again for the frame read.
        const int resolved = ResolveColourTransform(transform, s.frame.components);
        if (resolved < 0)
            Fail(s, kErrInvalidData, 67);
        s.frame.colourTransform = resolved;
    }
    n -= 7;
    // Tags 0 to 2 are single bytes. Any other tag has a 16-bit length that leaves out the tag and
    // itself, so its record takes length + 3 bytes. Up to three bytes at the end are returned for
    // skipping.
    while (n >= 4) {
        int tag = ReadByte(s);
        if (tag <= 2) {
            n -= 1;
            continue;
        }
        int32_t length = Read16(s);
        if (length + 3 > n)
            Fail(s, kErrInvalidData, 61);
        n -= length + 3;
        if (tag == 3) {
            if (length < 5)
                Fail(s, kErrInvalidData, 62);
            int k = ReadByte(s);
            if (k > limits::kMaxScanTable)
                Fail(s, kErrOutOfRange, 63);
            // A count byte, k one-byte numbers and k four-byte offsets: two entries need 11 bytes.
            if (length < 5 * k + 1)
                Fail(s, kErrInvalidData, 64);
            for (int i = 0; i < k; ++i)
                s.scanNumbers[i] = static_cast<uint8_t>(ReadByte(s));
            for (int i = 0; i < k; ++i) {
                uint32_t hi = static_cast<uint32_t>(Read16(s));
                s.scanOffsets[i] = static_cast<int32_t>((hi << 16) | static_cast<uint32_t>(Read16(s)));
            }
            s.scanTableCount = k;
            Skip(s, length - 1 - 5 * k);
        } else if (tag == 4) {
            if (length > limits::kMaxApp14Text)
                Fail(s, kErrOutOfRange, 65);
            // A later text record replaces the earlier one. The pointer is cleared before the new
            // allocation, so a failure there leaves no pointer to freed memory.
            if (s.app14Text) {
                s.stateMem->Free(&s.stateMem, s.app14Text);
                s.app14Text = nullptr;
                s.app14TextLength = 0;
            }
            auto* text = static_cast<char*>(s.stateMem->Allocate(&s.stateMem, static_cast<size_t>(length) + 1));
            if (!text)
                Fail(s, kErrOutOfMemory, 66);
            // Stored before its bytes arrive, so the block stays reachable if the source ends
            // within the text; the length follows once the text is complete.
            s.app14Text = text;
            for (int32_t i = 0; i < length; ++i)
                text[i] = static_cast<char>(ReadByte(s));
            text[length] = 0;
            s.app14TextLength = static_cast<uint16_t>(length);
        } else {
            Skip(s, length);
        }
    }
    return n;
}

// The colour-transform segment of other tools, its payload read: before the
// first scan its transform byte replaces the requested transform, as the
// maker's segment's does (0 stays none; any other value asks for the
// component count's transform, YCbCr for three and YCCK for four).
void HonourTransformSegment(DecodeState& s, const uint8_t* payload)
{
    // After the first scan this segment is ignored, whereas the maker's own segment is an error
    // there.
    if (std::memcmp(payload, kTransformSegmentIdentifier, kTransformSegmentIdentifierLength) != 0 || s.sosSeen)
        return;
    s.requestedTransform = payload[kTransformSegmentPayload - 1] == 0 ? 0 : 1;
    if (s.frameSeen)
        s.frame.colourTransform = ResolveColourTransform(s.requestedTransform, s.frame.components);
}

// Bytes taken to recognise an APP14 segment collect in kept, and are copied into the record ahead
// of the rest, so the proc sees the payload whole. The maker's segment is consumed here and does
// not reach the proc.
int32_t ReadApplicationSegment(DecodeState& s, int marker)
{
    int32_t n = Read16(s) - 2;
    if (n < 0)
        Fail(s, kErrInvalidData, 70);
    static_assert(kTransformSegmentPayload >= kApp14IdentifierLength);
    uint8_t kept[kTransformSegmentPayload];
    int keptCount = 0;
    if (marker == 0xEE) {
        if (n >= kApp14IdentifierLength + 7) {
            for (; keptCount < kApp14IdentifierLength; ++keptCount)
                kept[keptCount] = static_cast<uint8_t>(ReadByte(s));
            if (std::memcmp(kept, kApp14Identifier, kApp14IdentifierLength) == 0)
                return ReadApp14Extension(s, n - kApp14IdentifierLength);
        }
        if (n >= kTransformSegmentPayload) {
            for (; keptCount < kTransformSegmentPayload; ++keptCount)
                kept[keptCount] = static_cast<uint8_t>(ReadByte(s));
            HonourTransformSegment(s, kept);
        }
        // From here n counts the unread bytes, and n + keptCount the whole payload.
        n -= keptCount;
    }
    if (!s.markerProc || n + keptCount == 0)
        return n;
    const int32_t payload = n + keptCount;
    SegmentRecord* record = AllocateSegmentRecord(s.stateMem, payload + 4);
    if (!record)
        Fail(s, kErrOutOfMemory, 71);
    // Link first so that an unwind below still frees the record at close.
    SegmentRecord** tail = &s.segments;
    while (*tail)
        tail = &(*tail)->next;
    *tail = record;
    uint8_t* bytes = record->Bytes();
    bytes[0] = 0xFF;
    bytes[1] = static_cast<uint8_t>(marker);
    bytes[2] = static_cast<uint8_t>((payload + 2) >> 8);
    bytes[3] = static_cast<uint8_t>(payload + 2);
    std::memcpy(bytes + 4, kept, static_cast<size_t>(keptCount));
    for (int32_t i = keptCount; i < payload; ++i)
        bytes[4 + i] = static_cast<uint8_t>(ReadByte(s));
    // Zero declines the segment. Its record is the last in the list, so clearing the link that
    // tail points to removes it before it is freed.
    if (s.markerProc(bytes + 4, marker, payload) == 0) {
        *tail = nullptr;
        s.stateMem->Free(&s.stateMem, record);
    }
    return 0;
}

} // namespace

// Hands out the look-ahead and refills it, from pending if a byte waits there, else from the
// source. The end is held as a negative look-ahead, so the last real byte is still delivered and
// only the read after it fails.
int32_t ReadByte(DecodeState& s)
{
    int32_t b = s.lookahead;
    if (b < 0)
        Fail(s, kErrUnexpectedEnd, 1);
    if (s.pending >= 0) {
        s.lookahead = s.pending;
        s.pending = -1;
    } else {
        s.lookahead = StmGetByte(s.source);
    }
    return b;
}

int NextMarker(DecodeState& s)
{
    // Markers are byte-aligned, so bits left over from entropy data are dropped.
    s.bitCount = 0;
    s.fakeBits = 0;
    s.bits = 0;
    s.markerHit = false;
    while (ReadByte(s) != 0xFF) { }
    // Passes over fill bytes and stops with the marker code in the look-ahead, not yet consumed;
    // consuming EOI would pull one more byte from the source.
    while (s.lookahead == 0xFF)
        ReadByte(s);
    int marker = s.lookahead;
    if (marker < 0)
        Fail(s, kErrUnexpectedEnd, 2);
    if (marker == 0xD9)
        s.lookahead = -1; // nothing more is read after EOI
    else
        ReadByte(s);
    return marker;
}

SegmentEffect ReadSegment(DecodeState& s, int m)
{
    if (!s.soiSeen && m != 0xD8 && (m == 0xC4 || m == 0xDB || m == 0xDA || m == 0xD9))
        Fail(s, kErrInvalidData, 10);
    int32_t unread = 0;
    SegmentEffect effect = SegmentEffect::kContinue;
    if (m >= 0xC0 && m <= 0xC2) {
        s.frame.kind = static_cast<uint8_t>(m - 0xC0);
        if (m == 0xC2)
            s.wholeImage = true;
        unread = ReadFrame(s);
    } else if (m == 0xC4) {
        unread = ReadHuffmanTables(s);
    } else if (m == 0xC8) {
        Fail(s, kErrInvalidData, 11);
    } else if (m >= 0xC3 && m <= 0xCF) {
        // C4 and C8 are taken by the branches above and must stay ahead of this range, which would
        // otherwise swallow them.
        Fail(s, kErrUnsupportedProcess, 12);
    } else if (m >= 0xD0 && m <= 0xD7) {
        // Restart markers have no length field. The number expected next wraps at 8: after RST7 it
        // is (0xD7 + 1) & 7 = 0.
        s.expectedRestart = (m + 1) & 7;
        return effect;
    } else if (m == 0xD8) {
        if (s.soiSeen)
            Fail(s, kErrInvalidData, 13);
        s.soiSeen = true;
        return SegmentEffect::kSoi;
    } else if (m == 0xD9) {
        return SegmentEffect::kEoi;
    } else if (m == 0xDA) {
        unread = ReadScanHeader(s);
        effect = SegmentEffect::kSos;
    } else if (m == 0xDB) {
        unread = ReadQuantTables(s);
    } else if (m == 0xDD) {
        unread = ReadRestartInterval(s);
    } else if ((m >= 0xE0 && m <= 0xEF) || m == 0xFE) {
        unread = ReadApplicationSegment(s, m);
    } else if (m >= 0xF0 && m <= 0xFD) {
        Fail(s, kErrUnsupportedProcess, 14);
    } else {
        Fail(s, kErrInvalidData, 15);
    }
    // A restart interval segment of length 2, for example, comes back as 2 - 4 = -2.
    if (unread < 0)
        Fail(s, kErrInvalidData, 16);
    Skip(s, unread);
    return effect;
}

} // namespace squeezel::decode
