// A host with the CJK attributes and table plug-ins and one new document as the
// conversion's target, fresh paragraph records as the state's current and
// style records, and helpers that build engine elements by getter name and
// read a converted list back as (class, value) pairs.
#pragma once

#include "Plug-ins/Filters/Quennet/attributes/AttributeConversion.h"

#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/StandardSwatch.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace quennet::testing {

using Pairs = std::vector<std::pair<uint32_t, double>>;

// Sets the getter's slot of the element.
inline void Put(orvelle::Element& element, const char* getter, std::unique_ptr<orvelle::Value> value)
{
    // Tests name a getter rather than a slot number; the element's class info supplies the slot.
    const orvelle::ElementGetterInfo* info = element.GetClassInfo()->FindGetter(getter);
    // A fatal assertion returns from this function only, which is why it returns void. It prevents
    // the null access below, but the calling test runs on with the slot unset.
    ASSERT_NE(info, nullptr) << getter;
    element.SetSlot(info->slot, std::move(value));
}

// Returns the base type, so the result can go straight into Put: V<ValueInteger32>(5) gives a slot
// value holding 5.
template <class Kind, class... A>
std::unique_ptr<orvelle::Value> V(A... args)
{
    return std::make_unique<Kind>(args...);
}

// The list's nth member under the interface.
template <class T>
InterfacePtr<T> Member(const AttributeBossList* list, int32_t n, ZelIID iid = T::kDefaultIID)
{
    // The cast is unchecked: a caller that passes its own iid must name a T that fits it. Read
    // relies on this to reach ITextAttrInt32 under several interface IDs.
    return InterfacePtr<T>(static_cast<T*>(list->QueryBossN(n, iid)));
}
// The list's member of the class under the interface.
template <class T>
InterfacePtr<T> OfClass(const AttributeBossList* list, uint32_t cls, ZelIID iid = T::kDefaultIID)
{
    // Takes the class as a plain number, for a test that knows which class it expects but not its
    // place in the list.
    return InterfacePtr<T>(static_cast<T*>(list->QueryByClassID(ClassID(cls), iid)));
}

// Every member's value as a double, through whichever value interface its
// class carries.
inline Pairs Read(const AttributeBossList* list)
{
    // A null list and an empty one both give no pairs, so a test that must tell them apart has to
    // check the pointer itself.
    Pairs out;
    if (!list)
        return out;
    for (int32_t i = 0; i < list->CountBosses(); ++i) {
        const uint32_t cls = list->GetClassN(i).Get();
        // Stays in the pair when none of the interfaces below answers, so a member that could not
        // be read stands out in a comparison instead of passing for 0.
        double value = -12345;
        // The first interface that answers supplies the value and the rest are not asked. For a
        // tabs attribute the value is the number of tabs, not their positions.
        if (auto r = Member<ITextAttrRealNumber>(list, i); r)
            value = r->Get();
        else if (auto b = Member<ITextAttrBoolean>(list, i); b)
            value = b->Get();
        else if (auto n = Member<ITextAttrInt16>(list, i); n)
            value = n->Get();
        else if (auto u = Member<ITextAttrUID>(list, i); u)
            value = double(u->Get().Get());
        else if (auto h = Member<IKinsokuHangTypeAttr>(list, i); h)
            value = h->GetValue();
        else if (auto g = Member<IGridAlignmentAttr>(list, i); g)
            value = g->GetValue();
        else if (auto ra = Member<IRubyAlignmentAttr>(list, i); ra)
            value = ra->GetValue();
        else if (auto rs = Member<IRubySpacingAttr>(list, i); rs)
            value = rs->GetValue();
        else if (auto ro = Member<IRubyOverhangAttr>(list, i); ro)
            value = ro->GetValue();
        else if (auto t = Member<ITextAttrTabs>(list, i); t)
            value = t->Get().Count();
        else
            for (uint32_t iid : {0x1b09u, 0x1b0au, 0x1b0bu, 0x1b0cu, 0x1b0eu, 0x1b0fu, 0x1b10u, 0x1b13u, 0x1b14u,
                                 0x1b15u, 0x1b16u})
                if (auto e = Member<ITextAttrInt32>(list, i, ZelIID(iid)); e) {
                    // The same integer interface can sit under any of the listed IDs; the first
                    // one the member carries is used.
                    value = e->Get();
                    break;
                }
        // One pair for every member, in list order, so expected values must be written in that
        // order too.
        out.emplace_back(cls, value);
    }
    return out;
}

// The conversion keeps its state outside the fixture and reaches the records here through
// pointers. Begin sets those pointers, SetUp calls it once, and a test calls it again whenever it
// wants fresh records.
class AttributeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the host starts, and replaces any value already in the environment, so that
        // the session file goes into the temporary folder.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult orientyl = m_host.LoadPlugIn(ORIENTYL_MODULE);
        // A fatal failure in SetUp makes the test framework skip the test body, so no case runs on
        // a host that is only partly loaded.
        ASSERT_TRUE(orientyl.ok) << orientyl.error;
        const host::LoadResult gridmere = m_host.LoadPlugIn(GRIDMERE_MODULE);
        ASSERT_TRUE(gridmere.ok) << gridmere.error;
        ASSERT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(handler->New(&m_document), 0);
        SetTargetDocument(m_document);
        // Looked up after the target document is set, as the call itself names no document, and
        // before Begin, which puts m_black and m_none into the current record.
        m_black = LookUpStandardSwatch(kSwatchBlack);
        m_none = LookUpStandardSwatch(kSwatchNone);
        m_paper = LookUpStandardSwatch(kSwatchPaper);
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        m_application = InterfacePtr<IApplication>(session->QueryApplication());
        // Only the raw pointer is kept. The local InterfacePtr ends with SetUp, so m_session
        // depends on the host keeping its session.
        m_session = session.get();
        // The reset comes first and Begin then fills the state; Begin sets only some of the fields
        // itself.
        ResetAttributeConversionState();
        Begin();
    }
    void TearDown() override
    {
        // Done while the records are still alive, since the state points into this fixture.
        ResetAttributeConversionState();
        ResetConversionMaps();
        DeleteWarningLogger();
        SetTargetDocument(UIDRef());
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        handler->Close(m_document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
        // Lets go of the application before the host shuts down, so that no release happens
        // afterwards.
        m_application = InterfacePtr<IApplication>();
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // Fresh records and touched list, as a run mapper makes them; the
    // current text already black on no stroke at full colour, so only what
    // a case sets shows in its list.
    void Begin(bool withStyle = true)
    {
        // The records are assigned to, not replaced, so their addresses stay the same between
        // calls.
        m_current = ParaAttrs();
        m_style = ParaAttrs();
        m_current.Char().fillColor = m_black;
        m_current.Char().strokeColor = m_none;
        m_current.Char().tintFraction = -1.0;
        m_touched.clear();
        auto& s = GetAttributeConversionState();
        // The state holds addresses, not copies: what a test changes in m_current after Begin is
        // seen by the next conversion, and classes noted as touched land in m_touched.
        s.touchedClasses = &m_touched;
        s.currentParagraph = &m_current;
        // Without a style both the paragraph and the character pointer are null, so a test can run
        // the conversion with no style record at all.
        s.styleParagraph = withStyle ? &m_style : nullptr;
        // The character record lies inside the paragraph record, so both pointers lead to the same
        // m_current.
        s.currentCharacter = &m_current.Char();
        s.styleCharacter = withStyle ? &m_style.Char() : nullptr;
        s.session = m_session;
        s.dropCapSeen = 0;
    }
    std::vector<uint32_t> Touched() const
    {
        // Plain numbers in the order of m_touched, duplicates included, for comparison with
        // literal class numbers.
        std::vector<uint32_t> out;
        for (ClassID cls : m_touched)
            out.push_back(cls.Get());
        return out;
    }
    IDataBase* DB() const { return m_document.GetDataBase(); }
    // The temporary pointer lives until the end of the statement, long enough for the UID to be
    // returned by value.
    UID Workspace() const { return InterfacePtr<IDocument>(m_document, IDocument::kDefaultIID)->GetDocWorkSpace(); }

    // Members are destroyed in reverse order, so the folder declared first goes last, after the
    // host that was started on it.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_document;
    InterfacePtr<IApplication> m_application;
    IZelUnknown* m_session = nullptr; // the host's, borrowed
    UID m_black, m_none, m_paper;
    ParaAttrs m_current;
    ParaAttrs m_style;
    std::vector<ClassID> m_touched;
};

} // namespace quennet::testing
