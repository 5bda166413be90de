#include "Workgroup/Shared/WrenloClientObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace {

int gDestroyed = 0;

class TextStream : public CWrenloClientStream {
public:
    enum Fault { None, Standard, Memory, Other };
    explicit TextStream(std::string text) : m_text(std::move(text)) {}
    ~TextStream() override { ++gDestroyed; }

    size_t Read(void* buffer, size_t size) override
    {
        size_t n = std::min(size, m_text.size() - m_at);
        std::memcpy(buffer, m_text.data() + m_at, n);
        m_at += n;
        return n;
    }
    void Write(const void*, size_t) override
    {
        switch (fault) {
        case Standard:
            throw std::runtime_error("disk full");
        case Memory:
            throw std::bad_alloc();
        case Other:
            throw 42;
        case None:
            break;
        }
    }
    Fault fault = None;

private:
    std::string m_text;
    size_t m_at = 0;
};

class Progress : public CWrenloClientProgress {
public:
    bool Update(int32_t done, int32_t total, int32_t) override
    {
        if (total == 0)
            throw std::runtime_error("no total");
        return done < total;
    }
};

class ClientObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        gDestroyed = 0;
        ASSERT_NE(WrenloStart(0, 0, nullptr), nullptr);
        m_errors = WrenloGetErrorInterface();
        m_strings = WrenloGetStringInterface();
    }
    void TearDown() override { WrenloStop(); }

    std::string Describe(WrenloError e)
    {
        std::string text = std::string(m_strings->GetCString()(m_errors->GetComponent()(e))) + " " +
                           std::to_string(m_errors->GetID()(e)) + " " +
                           m_strings->GetCString()(m_errors->GetErrorMessage()(e));
        m_errors->Release()(e);
        return text;
    }

    const WrenloErrorInterface* m_errors = nullptr;
    const WrenloStringInterface* m_strings = nullptr;
};

TEST_F(ClientObjects, StreamTrampolinesAnswerResultsOrErrorHandles)
{
    auto* stream = new TextStream("abc");
    char buf[8] = {};
    size_t count = 99;
    EXPECT_EQ(WrenloClientStreamRead(stream, buf, sizeof buf, &count), nullptr);
    EXPECT_EQ(count, 3u);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(WrenloClientStreamWrite(stream, "x", 1), nullptr);

    struct Case {
        TextStream::Fault fault;
        const char* error;
    } cases[] = {
        {TextStream::Standard, "JVR 0 disk full"},
        {TextStream::Memory, "JVR 1 bad allocation"},
        {TextStream::Other, "JVR 0 unknown Wrenlo error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        stream->fault = c.fault;
        WrenloError e = WrenloClientStreamWrite(stream, "x", 1);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(Describe(e), c.error);
    }

    int64_t mark = 5;
    WrenloError e = WrenloClientStreamMark(stream, &mark);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(mark, 0);
    EXPECT_EQ(Describe(e), "JVR 0 Mark is not supported by this stream");

    WrenloClientRelease(stream);
    EXPECT_EQ(gDestroyed, 1);
}

TEST_F(ClientObjects, ProgressAnswersItsLowByteAndZeroAfterAnException)
{
    auto* progress = new Progress;
    EXPECT_EQ(WrenloClientProgressUpdate(progress, 1, 10, 0), 1);
    EXPECT_EQ(WrenloClientProgressUpdate(progress, 10, 10, 0), 0);
    EXPECT_EQ(WrenloClientProgressUpdate(progress, 1, 0, 0), 0);
    WrenloClientProgressRelease(progress);
}

TEST_F(ClientObjects, ObjectsLiveInTheBrokersMemory)
{
    auto* stream = new TextStream("");
    const WrenloMemoryInterface* memory = WrenloGetMemoryInterface();
    EXPECT_GE(memory->GetBlockSize()(stream), sizeof(TextStream));
    delete stream;

    WrenloStop();
    EXPECT_THROW(new TextStream(""), std::bad_alloc);
    ASSERT_NE(WrenloStart(0, 0, nullptr), nullptr);
}

} // namespace
