// Builds small classic TIFF files byte by byte for tests: either byte order,
// any entries, data blobs, several directories linked by next offsets and
// SubIFDs. A value IfdOffset(k) stands for the offset of directory k.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace tagwell::tiff::testing {

// Values from here up name directories, those from kBlobRef up to here name blob positions, and
// smaller ones are written as they are. A test that needs a plain number in these ranges gets it
// replaced if it matches a directory or, with dataLast, a blob.
inline constexpr uint32_t kIfdRef = 0xF0000000u;
inline constexpr uint32_t kBlobRef = 0xE0000000u;
inline uint32_t IfdOffset(uint32_t k)
{
    return kIfdRef + k;
}

// Collects directories and blobs, and writes nothing until Build(), which first places every
// directory and then writes them. Entries are stored in the order they were added, so the caller
// adds tags in ascending order if the file is to follow TIFF.
class TiffBuilder {
public:
    // With dataLast the directories come first and the blobs after them, so
    // that cutting the file cuts the data, not the directories.
    explicit TiffBuilder(bool bigEndian = false, bool dataLast = false) : m_big(bigEndian), m_dataLast(dataLast)
    {
        // Directory 0 exists from the start, so the first AddIfd() answers 1.
        m_ifds.emplace_back();
    }

    uint32_t AddIfd()
    {
        m_ifds.emplace_back();
        return static_cast<uint32_t>(m_ifds.size() - 1);
    }

    // Values are elements of the type (RATIONAL: numerator, denominator pairs).
    void Add(uint32_t ifd, uint16_t tag, uint16_t type, std::vector<uint32_t> values)
    {
        Entry e{tag, type, 0, {}, values};
        // Types 5 and 10 take two numbers an element: {300, 1} is one RATIONAL, so the count is 1.
        e.count = static_cast<uint32_t>(type == 5 || type == 10 ? values.size() / 2 : values.size());
        m_ifds[ifd].entries.push_back(e);
    }

    // Raw bytes stored as they are (BYTE, ASCII, UNDEFINED).
    void AddRaw(uint32_t ifd, uint16_t tag, uint16_t type, uint32_t count, std::vector<uint8_t> bytes)
    {
        m_ifds[ifd].entries.push_back(Entry{tag, type, count, std::move(bytes), {}});
    }

    // Data placed right after the header (or after the directories); answers
    // its offset, or with dataLast a value that Build() resolves to it.
    uint32_t AddBlob(const std::vector<uint8_t>& bytes)
    {
        const uint32_t at = static_cast<uint32_t>(m_blobs.size());
        m_blobs.insert(m_blobs.end(), bytes.begin(), bytes.end());
        // Padding keeps the next blob at an even offset, as TIFF asks: after 3 bytes the next one
        // starts at 4.
        if (m_blobs.size() & 1)
            m_blobs.push_back(0);
        return m_dataLast ? kBlobRef + at : 8 + at;
    }

    // Accepts IfdOffset(k), 0 to end the chain, or a raw offset, whereas SetFirst takes the index
    // of a directory.
    void SetNext(uint32_t ifd, uint32_t value) { m_ifds[ifd].next = value; }
    void SetFirst(uint32_t ifd) { m_first = ifd; }

    std::vector<uint8_t> Build() const
    {
        // First pass: finds where each directory starts, so that references to later ones can be
        // resolved. A directory takes 2 + 12 * entries + 4 bytes and then its larger values; with
        // 9 entries and none of those, directory 0 at 8 would be followed by directory 1 at 8 +
        // 114 = 122.
        std::vector<uint32_t> at(m_ifds.size());
        uint32_t pos = 8 + (m_dataLast ? 0 : static_cast<uint32_t>(m_blobs.size()));
        for (size_t i = 0; i < m_ifds.size(); ++i) {
            at[i] = pos;
            pos += 2 + 12 * static_cast<uint32_t>(m_ifds[i].entries.size()) + 4;
            for (const Entry& e : m_ifds[i].entries) {
                const uint32_t size = ValueBytes(e);
                // The 4-byte limit and the padding must match those of the second pass, or the
                // offsets point to the wrong place.
                if (size > 4)
                    pos += size + (size & 1);
            }
        }
        std::vector<uint8_t> out;
        out.push_back(m_big ? 'M' : 'I');
        out.push_back(m_big ? 'M' : 'I');
        Put16(out, 42);
        Put32(out, at[m_first]);
        // Set before the entries are written, because Resolve() uses it for blob references.
        m_blobStart = m_dataLast ? pos : 8;
        if (!m_dataLast)
            out.insert(out.end(), m_blobs.begin(), m_blobs.end());
        for (size_t i = 0; i < m_ifds.size(); ++i) {
            const Ifd& d = m_ifds[i];
            std::vector<uint8_t> external;
            // Larger values follow directly after the directory's next offset, so their place is
            // known before they are gathered.
            uint32_t extPos = at[i] + 2 + 12 * static_cast<uint32_t>(d.entries.size()) + 4;
            Put16(out, static_cast<uint16_t>(d.entries.size()));
            for (const Entry& e : d.entries) {
                std::vector<uint8_t> v = Value(e, at);
                Put16(out, e.tag);
                Put16(out, e.type);
                Put32(out, e.count);
                if (v.size() <= 4) {
                    // Small values sit at the start of the 4-byte field, in either byte order: a
                    // SHORT of 8 gives 08 00 00 00 in a little-endian file and 00 08 00 00 in a
                    // big-endian one.
                    v.resize(4, 0);
                    out.insert(out.end(), v.begin(), v.end());
                } else {
                    Put32(out, extPos + static_cast<uint32_t>(external.size()));
                    external.insert(external.end(), v.begin(), v.end());
                    if (external.size() & 1)
                        external.push_back(0);
                }
            }
            Put32(out, Resolve(d.next, at));
            out.insert(out.end(), external.begin(), external.end());
        }
        if (m_dataLast)
            out.insert(out.end(), m_blobs.begin(), m_blobs.end());
        return out;
    }

private:
    // An entry uses `raw` when it is not empty, and otherwise `values`, which go through Resolve()
    // and the byte order.
    struct Entry {
        uint16_t tag, type;
        uint32_t count;
        std::vector<uint8_t> raw;
        std::vector<uint32_t> values;
    };
    struct Ifd {
        std::vector<Entry> entries;
        uint32_t next = 0;
    };

    static uint32_t ElementBytes(uint16_t type)
    {
        switch (type) {
        case 3: case 8: return 2;
        case 4: case 9: case 11: case 13: return 4;
        case 5: case 10: case 12: return 8;
        default: return 1;
        }
    }
    static uint32_t ValueBytes(const Entry& e) { return e.raw.empty() ? ElementBytes(e.type) * e.count : uint32_t(e.raw.size()); }
    uint32_t Resolve(uint32_t v, const std::vector<uint32_t>& at) const
    {
        // A reference to a directory that does not exist is written unchanged, as a very large
        // offset.
        if (v >= kIfdRef && v - kIfdRef < at.size())
            return at[v - kIfdRef];
        if (m_dataLast && v >= kBlobRef && v < kIfdRef)
            return m_blobStart + (v - kBlobRef);
        return v;
    }

    std::vector<uint8_t> Value(const Entry& e, const std::vector<uint32_t>& at) const
    {
        if (!e.raw.empty())
            return e.raw;
        std::vector<uint8_t> out;
        const uint32_t size = ElementBytes(e.type);
        for (uint32_t v : e.values) {
            // Resolved element by element, so a list of strip offsets can be made of blob
            // references. A RATIONAL comes out as two 32-bit numbers, one for each value.
            v = Resolve(v, at);
            if (size == 1)
                out.push_back(static_cast<uint8_t>(v));
            else if (size == 2)
                Put16(out, static_cast<uint16_t>(v));
            else
                Put32(out, v);
        }
        return out;
    }

    void Put16(std::vector<uint8_t>& out, uint16_t v) const
    {
        if (m_big) {
            out.push_back(uint8_t(v >> 8));
            out.push_back(uint8_t(v));
        } else {
            out.push_back(uint8_t(v));
            out.push_back(uint8_t(v >> 8));
        }
    }
    void Put32(std::vector<uint8_t>& out, uint32_t v) const
    {
        if (m_big) {
            Put16(out, uint16_t(v >> 16));
            Put16(out, uint16_t(v));
        } else {
            Put16(out, uint16_t(v));
            Put16(out, uint16_t(v >> 16));
        }
    }

    bool m_big;
    bool m_dataLast;
    // Mutable because Build() is const but has to pass the start of the blobs on to Resolve().
    mutable uint32_t m_blobStart = 8;
    std::vector<Ifd> m_ifds;
    std::vector<uint8_t> m_blobs;
    uint32_t m_first = 0;
};

// The tags of a striped image, its strips already added as blobs: 256 to
// 279 in tag order (PlanarConfiguration when planar), so that tags above 279
// can follow.
struct StripImage {
    uint32_t width = 0, height = 0;
    uint16_t bits = 8, samples = 1, compression = 1, photometric = 1;
    uint32_t rowsPerStrip = 0; // 0: the height
    // The offsets are the answers of AddBlob(), in the order of the strips, with one count for
    // each.
    std::vector<uint32_t> offsets, counts;
    bool planar = false;
};

inline void AddStripImage(TiffBuilder& b, uint32_t ifd, const StripImage& s)
{
    b.Add(ifd, 256, 4, {s.width});
    b.Add(ifd, 257, 4, {s.height});
    // BitsPerSample has one value for each sample: three samples of 8 bits give 8, 8, 8, which at
    // 6 bytes is stored outside the entry.
    b.Add(ifd, 258, 3, std::vector<uint32_t>(s.samples, s.bits));
    b.Add(ifd, 259, 3, {s.compression});
    b.Add(ifd, 262, 3, {s.photometric});
    b.Add(ifd, 273, 4, s.offsets);
    b.Add(ifd, 277, 3, {s.samples});
    b.Add(ifd, 278, 4, {s.rowsPerStrip ? s.rowsPerStrip : s.height});
    b.Add(ifd, 279, 4, s.counts);
    // The value 2 means separate planes. Chunky images leave the tag out, as chunky is the TIFF
    // default.
    if (s.planar)
        b.Add(ifd, 284, 3, {2});
}

} // namespace tagwell::tiff::testing
