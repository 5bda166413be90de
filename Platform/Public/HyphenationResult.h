// The answer of a hyphenation service: the breaks of one word, each a
// position (the index of the character the break follows) and a quality
// (25 weak ... 90 best), and the word's two parts at each break. Reference
// counted (grRefCountedObj): a service answers it with one reference, the
// caller releases it; it may cross from a plug-in to the host and back.
#pragma once

#include "Platform/Public/WideString.h"

#include <cstdint>
#include <string>
#include <vector>

// The characters of one word (the host's word record); not owned.
struct WordRecord {
    const char16_t* chars = nullptr;
    int32_t length = 0;
};

struct HyphenationPoint {
    int32_t position = 0;
    int32_t quality = 0;
    bool operator==(const HyphenationPoint&) const = default;
};

class grRefCountedObj {
public:
    virtual ~grRefCountedObj() = default;
    virtual void AddRef() { ++m_count; }
    virtual void Release()
    {
        if (--m_count == 0)
            delete this;
    }

protected:
    grRefCountedObj() = default;
    grRefCountedObj(const grRefCountedObj&) = delete;
    grRefCountedObj& operator=(const grRefCountedObj&) = delete;

private:
    int32_t m_count = 1;
};

class HyphenationResult : public grRefCountedObj {
public:
    virtual int32_t CountPoints();
    virtual int32_t GetPosition(int32_t i);   // -1 out of range
    virtual int32_t GetQuality(int32_t i);    // -1 out of range
    virtual void GetWord(WideString& word) = 0;
    // The two following in turn; both empty out of range.
    virtual void GetParts(int32_t i, WideString& first, WideString& second);
    virtual void GetFirstPart(int32_t i, WideString& part) = 0;
    virtual void GetSecondPart(int32_t i, WideString& part) = 0;
    // Takes other's points that this result lacks (in position order) and
    // the higher of two qualities; other answering -1 for its count empties
    // this result.
    virtual void MergePoints(HyphenationResult* other);
    // Removes the points within the minimum distances of a special character
    // ("/", "\", "_", U+2026, a dash; never U+2011) unless they stand on a
    // special character themselves.
    virtual void DropPointsNearSpecials();

protected:
    HyphenationResult(std::u16string word, int32_t minAfter, int32_t minBefore)
        : m_word(std::move(word)), m_minAfter(minAfter), m_minBefore(minBefore)
    {
    }
    // Inserts or raises a point, keeping position order.
    void AddPoint(HyphenationPoint point);

    std::vector<HyphenationPoint> m_points;
    std::u16string m_word;
    int32_t m_minAfter;
    int32_t m_minBefore;
};

// A result made from the word's own characters only: the first part is the
// characters up to and with the break's, the second the rest.
class PlainHyphenationResult final : public HyphenationResult {
public:
    PlainHyphenationResult(std::u16string word, int32_t minAfter, int32_t minBefore)
        : HyphenationResult(std::move(word), minAfter, minBefore)
    {
    }
    using HyphenationResult::AddPoint;
    void GetWord(WideString& word) override { word = WideString(m_word); }
    void GetFirstPart(int32_t i, WideString& part) override;
    void GetSecondPart(int32_t i, WideString& part) override;
};
