// Mojikumi character-class sets: named classes of characters and glyph IDs.
// The default set lists the classes a mojikumi table computes, in the order
// its entries map to them; its contents are fixed, byte for byte, including
// the repeated U+30FE of "行頭禁則和字".
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"
#include "Required/Orientyl/tables/StreamChecks.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace orientyl {
namespace {

// A null chars means that the characters come from Hiragana() instead of a literal.
struct DefaultClass {
    const char* name;
    const char16_t* chars;
    std::initializer_list<int32_t> glyphs;
};

// ResetContents puts four named entries before these, so a class here has its position plus 4 as
// its entry index: "始め括弧類" is entry 4 and "和文間隔" is entry 17, the last of 18. Adding or moving a
// row shifts the index of each row after it.
const DefaultClass kDefaultClasses[] = {
    {"始め括弧類", u"\uFF08\uFF3B\uFF5B\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014",
     {674, 678, 680, 670, 672, 682, 684, 686, 688, 690, 676}},
    {"終わり括弧類", u"\uFF09\uFF3D\uFF5D\u2019\u201D\u3009\u300B\u300D\u300F\u3011\u3015",
     {675, 679, 681, 671, 673, 683, 685, 687, 689, 691, 677}},
    {"行頭禁則和字",
     u"\uFF0F\uFF5E\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u309D\u309E\u30A1\u30A3\u30A5"
     u"\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u30FD\u30FE\u30FE\u30FC\u3005",
     {663, 665, 842, 844, 846, 848, 850, 876, 908, 910, 912, 919, 653, 654, 925,
      927, 929, 931, 933, 959, 991, 993, 995, 1002, 1009, 1010, 651, 652, 660, 657}},
    {"区切り約物", u"\uFF01\uFF1F", {642, 641}},
    {"中点類", u"\u30FB\uFF1A\uFF1B\u2010", {639, 640, 638, 662}},
    {"句点類", u"\u3002\uFF0E", {637, 635}},
    {"読点", u"\u3001\uFF0C", {636, 634}},
    {"分離禁止文字", u"\u2015\u2025\u2026", {661, 669, 668}},
    {"前置省略記号", u"\uFFE5\uFF04\u00A3", {712, 713, 711}},
    {"後置省略記号", u"\uFF05\u00A2\u00B0\u2030\u2032\u2033\u2103", {715, 714, 707, 772, 708, 709, 710}},
    {"平仮名", nullptr, {843, 845, 847, 849, 851, 852, 854, 856, 858, 860, 862, 864, 866, 868, 870, 873,
                         874, 877, 879, 881, 883, 884, 885, 886, 887, 888, 891, 894, 900, 903, 904, 905,
                         906, 907, 909, 911, 913, 914, 915, 917, 918, 920, 921, 922, 923, 924, 7958}},
    {"和数字", u"\uFF10\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19",
     {780, 781, 782, 783, 784, 785, 786, 787, 788, 789}},
    {"欧数字", u"0123456789", {17, 18, 19, 20, 21, 22, 23, 24, 25, 26}},
    {"和文間隔", u"\u3000", {}},
};

// "平仮名": U+3042, U+3044, U+3046, U+3048, U+304A-U+3082, U+3084, U+3086,
// U+3088-U+3094, U+309B, U+309C.
std::u16string Hiragana()
{
    std::u16string chars = u"\u3042\u3044\u3046\u3048";
    // Both loops include their upper bound. With the single characters the result has 4 + 57 + 2 +
    // 13 + 2 = 78 characters.
    for (char16_t c = 0x304A; c <= 0x3082; ++c)
        chars.push_back(c);
    chars += u"\u3084\u3086";
    for (char16_t c = 0x3088; c <= 0x3094; ++c)
        chars.push_back(c);
    chars += u"\u309B\u309C";
    return chars;
}

// Owns its entries, and their position in m_entries is the index that callers use. Derived classes
// choose, through ResetContents, what the set falls back to when a record cannot be read.
class CMojikumiClassSetBase : public CZelImplementation<IMojikumiClassSet> {
public:
    explicit CMojikumiClassSetBase(IZelUnknown* boss) : CZelImplementation(boss) {}

    // Destroys the entries, so pointers got from AddEntry's caller side or from the Find calls are
    // no longer valid.
    void ClearEntries() override
    {
        m_entries.clear();
        MarkDirty();
    }
    // Takes ownership: the entry must come from new, and the caller must neither delete it nor add
    // it a second time. Null is ignored.
    void AddEntry(MojikumiClassEntry* entry) override
    {
        if (!entry)
            return;
        m_entries.emplace_back(entry);
        MarkDirty();
    }
    // Compares addresses, not contents, and gives ownership back to the caller, who then has to
    // delete the entry. Later entries move down one index. The result is the number of entries
    // left, whether or not one was found.
    int32_t RemoveEntry(MojikumiClassEntry* entry) override
    {
        const auto at = std::find_if(m_entries.begin(), m_entries.end(), [entry](const auto& e) { return e.get() == entry; });
        // release() has to come before erase(); otherwise the erase would delete the object the
        // caller is about to get back.
        if (at != m_entries.end()) {
            (void)at->release();
            m_entries.erase(at);
            MarkDirty();
        }
        return CountEntries();
    }
    // The set still owns the entry it returns. A change made through the pointer does not mark the
    // set dirty, unlike SetNameOf.
    MojikumiClassEntry* FindEntryByChar(int16_t ch) override
    {
        const int32_t i = FindEntryIndexByChar(ch);
        return i < 0 ? nullptr : m_entries[size_t(i)].get();
    }
    // The first entry that contains the character wins, so entry order matters. In the default set
    // U+3063 is listed under "行頭禁則和字" (entry 6) and again under "平仮名" (entry 14); the answer is 6.
    int32_t FindEntryIndexByChar(int16_t ch) override
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i]->ContainsChar(ch))
                return int32_t(i);
        return -1;
    }
    MojikumiClassEntry* FindEntryByGlyph(int32_t glyph) override
    {
        const int32_t i = FindEntryIndexByGlyph(glyph);
        return i < 0 ? nullptr : m_entries[size_t(i)].get();
    }
    int32_t FindEntryIndexByGlyph(int32_t glyph) override
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i]->ContainsGlyph(glyph))
                return int32_t(i);
        return -1;
    }
    int32_t CountEntries() override { return int32_t(m_entries.size()); }
    int32_t CountCharsOf(int32_t index) override { return InRange(index) ? m_entries[size_t(index)]->CountChars() : 0; }
    ZelString GetNameOf(int32_t index) override { return InRange(index) ? m_entries[size_t(index)]->GetName() : ZelString(); }
    void SetNameOf(int32_t index, const ZelString& name) override
    {
        if (!InRange(index))
            return;
        m_entries[size_t(index)]->SetName(name);
        MarkDirty();
    }
    // Keeps 0 to 3 and turns anything else into 0, so both 4 and -1 give 0.
    int16_t NormaliseKind(int16_t kind) override { return kind >= 0 && kind <= 3 ? kind : 0; }
    int32_t CountGlyphsOf(int32_t index) override { return InRange(index) ? m_entries[size_t(index)]->CountGlyphs() : 0; }

    // int32 n; per entry: int32 c, name, c 16-bit characters, int32 g, g
    // glyph IDs as 16-bit values (read back signed). A bad record fails the
    // stream and leaves the set empty (the default set: its contents).
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        if (s->IsReading()) {
            // The record is read into a separate vector and moved in only when it is complete, so
            // a failure midway never leaves a mix of old and new entries.
            std::vector<std::unique_ptr<MojikumiClassEntry>> read;
            if (ReadEntries(s, read))
                m_entries = std::move(read);
            else {
                s->SetFailed();
                // Virtual: the plain set becomes empty, the default set builds its fixed entries
                // again.
                ResetContents();
            }
            return;
        }
        int32_t n = CountEntries();
        s->XferInt32(n);
        for (const auto& e : m_entries) {
            int32_t c = e->CountChars();
            s->XferInt32(c);
            ZelString name = e->GetName();
            s->XferString(name);
            for (char16_t ch : e->Chars().Get()) {
                int16_t v = int16_t(ch);
                s->XferInt16(v);
            }
            int32_t g = e->CountGlyphs();
            s->XferInt32(g);
            for (int32_t glyph : e->Glyphs()) {
                // Only the low 16 bits are stored. Glyph 7958 comes back unchanged, while 40000
                // would be read as -25536.
                int16_t v = int16_t(uint16_t(uint32_t(glyph) & 0xFFFF));
                s->XferInt16(v);
            }
        }
    }

protected:
    virtual void ResetContents() { m_entries.clear(); }

    // Never holds null: AddEntry turns it away and the other paths store new objects. The lookups
    // rely on this and do not test the pointers.
    std::vector<std::unique_ptr<MojikumiClassEntry>> m_entries;

private:
    bool InRange(int32_t index) const { return index >= 0 && size_t(index) < m_entries.size(); }

    // On false, out may already hold the entries read before the fault; the caller throws them
    // away.
    static bool ReadEntries(IZelStream* s, std::vector<std::unique_ptr<MojikumiClassEntry>>& out)
    {
        int32_t n = 0;
        s->XferInt32(n);
        // Each entry takes at least its two counts.
        if (!StreamGood(s) || n < 0 || !StreamHolds(s, int64_t(n) * 8))
            return false;
        for (int32_t i = 0; i < n; ++i) {
            auto entry = std::make_unique<MojikumiClassEntry>();
            int32_t c = 0;
            s->XferInt32(c);
            ZelString name;
            s->XferString(name);
            // Asks for the characters and the four-byte glyph count after them before the loop
            // starts: 11 characters need 11 * 2 + 4 = 26 bytes. The 64-bit product cannot overflow
            // for a large c.
            if (!StreamGood(s) || c < 0 || !StreamHolds(s, int64_t(c) * 2 + 4))
                return false;
            entry->SetName(name);
            for (int32_t k = 0; k < c; ++k) {
                int16_t ch = 0;
                s->XferInt16(ch);
                entry->AppendChar(uint16_t(ch));
            }
            int32_t g = 0;
            s->XferInt32(g);
            if (!StreamGood(s) || g < 0 || !StreamHolds(s, int64_t(g) * 2))
                return false;
            for (int32_t k = 0; k < g; ++k) {
                int16_t glyph = 0;
                s->XferInt16(glyph);
                entry->AppendGlyph(int32_t(glyph));
            }
            // Catches a stream that failed inside the loops, before the entry joins the result.
            if (!StreamGood(s))
                return false;
            out.push_back(std::move(entry));
        }
        return true;
    }
};

class CMojikumiClassSet final : public CMojikumiClassSetBase {
public:
    explicit CMojikumiClassSet(IZelUnknown* boss) : CMojikumiClassSetBase(boss) {}
};

class CDefaultMojikumiClassSet final : public CMojikumiClassSetBase {
public:
    // Has to be called here and not in the base constructor, where the call would still reach the
    // base's version and leave the set empty.
    explicit CDefaultMojikumiClassSet(IZelUnknown* boss) : CMojikumiClassSetBase(boss) { ResetContents(); }

protected:
    void ResetContents() override
    {
        m_entries.clear();
        // These four take indexes 0 to 3 and have a name but no characters or glyphs.
        for (const char* name : {"Default Double byte", "Default Single byte", "Begin paragraph", "Begin line"}) {
            auto entry = std::make_unique<MojikumiClassEntry>();
            entry->SetName(ZelString(name));
            m_entries.push_back(std::move(entry));
        }
        for (const DefaultClass& c : kDefaultClasses) {
            auto entry = std::make_unique<MojikumiClassEntry>();
            entry->SetName(ZelString(c.name));
            const std::u16string chars = c.chars ? std::u16string(c.chars) : Hiragana();
            entry->InsertChars(reinterpret_cast<const uint16_t*>(chars.data()), int32_t(chars.size()));
            const std::vector<int32_t> glyphs(c.glyphs);
            entry->SetGlyphs(glyphs.data(), int32_t(glyphs.size()));
            m_entries.push_back(std::move(entry));
        }
    }
};

} // namespace
} // namespace orientyl

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CMojikumiClassSet, kMojikumiClassSetImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CDefaultMojikumiClassSet, kDefaultMojikumiClassSetImpl)
