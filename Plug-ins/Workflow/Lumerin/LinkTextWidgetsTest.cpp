// The managed-link text widgets on a document managed through the real
// Kestrum and Apache: what the selection URL and status show for each
// selection, the status following a link's check out, and the document URL
// following the front document until the last one closes.
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ILinks.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Vistrel/StaticMultiLineText.h"

namespace {

using namespace lumerin;
using lumtest::Host;
using lumtest::Root;
using Workgroup = lumtest::WorkgroupFixture;
namespace fs = std::filesystem;

// A widget of one of the three classes, its observer attached as a panel's
// would be when its dialog opens.
class TextWidget {
public:
    explicit TextWidget(ClassID cls) : m_view(CreateObjectTyped<IControlView>(cls))
    {
        EXPECT_TRUE(m_view);
        m_observer = InterfacePtr<IObserver>(m_view, kWidgetObserverIID);
        EXPECT_TRUE(m_observer);
        if (m_observer)
            m_observer->AutoAttach();
    }
    ~TextWidget()
    {
        if (m_observer)
            m_observer->AutoDetach();
    }
    std::string Text() const
    {
        InterfacePtr<ITextControlData> data(m_view, ITextControlData::kDefaultIID);
        return data ? data->GetString().GetPlatformString() : "<no text>";
    }
    IControlView* View() const { return m_view.get(); }

private:
    InterfacePtr<IControlView> m_view;
    InterfacePtr<IObserver> m_observer;
};

class LinkTextWidgets : public Workgroup {
protected:
    static InterfacePtr<ISelectionManager> Selection(Host& host)
    {
        return InterfacePtr<ISelectionManager>(host.Raw().ApplicationObject(), ISelectionManager::kDefaultIID);
    }
    // A managed link to the URL on an empty frame (the Set Data Link
    // command: a placeholder waits for the asset).
    static void Link(IDataBase* db, UID frame, const std::string& url)
    {
        InterfacePtr<ICommand> set(CmdUtils::CreateCommand(kSetDataLinkCmdBoss));
        InterfacePtr<IStringData>(set, IStringData::kDefaultIID)->Set(ZelString(url));
        set->SetItemList(UIDList(db, {frame}));
        ASSERT_EQ(lumtest::Process(set), 0);
    }
};

TEST_F(LinkTextWidgets, TheySeeTheManagedSelectionAndClearTheDocumentURLWhenTheLastDocumentCloses)
{
    auto host = Start("widgets");
    TextWidget docURL(kDocumentURLTextWidgetBoss), selURL(kSelectionURLTextWidgetBoss),
        status(kSelectionStatusTextWidgetBoss);
    EXPECT_EQ(docURL.Text(), "");

    // A document on the server, checked out and open, with three frames.
    const std::string url = URL("widgets/layout.mrbd");
    UIDRef doc;
    ASSERT_EQ(host->HostFiles()->New(&doc), 0);
    IDataBase* db = doc.GetDataBase();
    db->BeginTransaction("Layout");
    const UID spread = host::NewSpread(db, {0, 0, 612, 792}, 1);
    const UID a = host::NewFrame(db, spread, {72, 72, 172, 172});
    const UID b = host::NewFrame(db, spread, {200, 72, 300, 172});
    const UID plain = host::NewFrame(db, spread, {72, 200, 172, 300});
    const UID later = host::NewFrame(db, spread, {200, 200, 300, 300});
    db->EndTransaction();
    host->Provider<IAssetLinkService>()->AddDocument(&doc, ZelString(url), kFalse);
    host->Provider<IAssetLinkService>()->OpenFromServer(ZelString(url), kTrue);
    doc = Front();
    ASSERT_TRUE(doc.GetDataBase());
    db = doc.GetDataBase();
    EXPECT_EQ(docURL.Text(), url) << "told of the open";
    // The asset-management services carry the document-URL observer too.
    EXPECT_TRUE(InterfacePtr<IObserver>(host->Provider<IAssetLinkService>(), IID_IDOCUMENTURLOBSERVER));

    // Two managed links, one an asset on the server that can be checked out.
    const std::string assetA = URL("widgets/a.txt"), assetB = URL("widgets/b.txt");
    lumtest::WriteFile(OnServer("widgets/a.txt"), "asset a");
    Link(db, a, assetA);
    Link(db, b, assetB);
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});

    struct Case {
        const char* what;
        std::vector<UID> selected;
        std::string selectionURL, status;
    };
    const Case cases[] = {
        {"nothing", {}, "", ""},
        {"one unmanaged frame", {plain}, "", ""},
        {"one managed link", {a}, assetA, "Not Checked Out"},
        {"two managed links", {a, b}, "Multiple", "Not Checked Out"},
        {"a managed link and an unmanaged frame", {a, plain}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.selected.empty())
            Selection(*host)->DeselectAll();
        else
            Selection(*host)->SelectItems(UIDList(db, c.selected));
        EXPECT_EQ(selURL.Text(), c.selectionURL);
        EXPECT_EQ(status.Text(), c.status);
        EXPECT_EQ(docURL.Text(), url);
    }

    // A link made while its frame is selected: the status follows the
    // link's change without a new selection.
    Selection(*host)->SelectItems(UIDList(db, {later}));
    EXPECT_EQ(status.Text(), "");
    Link(db, later, URL("widgets/c.txt"));
    EXPECT_EQ(status.Text(), "Not Checked Out");

    // Checked out, with the link's reserved flag set as its records are
    // refreshed: the selection shows it; among several, a link checked out
    // fails the selection.
    host->Provider<IAssetLinkService>()->CheckOutPlacement(ZelString(assetA), UIDRef(db, a));
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
    EXPECT_NE(lumtest::LockDiscovery(assetA).find("activelock"), std::string::npos);
    {
        InterfacePtr<ILinkManager> links(CreateObjectTyped<ILinkManager>(kLinkManagerBoss));
        UIDList found;
        links->CollectItemLinks(UIDRef(db, a), &found);
        ASSERT_EQ(found.Length(), 1);
        InterfacePtr<ICommand> reserve(CmdUtils::CreateCommand(kSetUIDReservedCmdBoss));
        InterfacePtr<IBoolData>(reserve, IBoolData::kDefaultIID)->Set(kTrue);
        reserve->SetItemList(found);
        ASSERT_EQ(lumtest::Process(reserve), 0);
    }
    Selection(*host)->SelectItems(UIDList(db, {a}));
    EXPECT_EQ(status.Text(), "Checked Out");
    Selection(*host)->SelectItems(UIDList(db, {a, b}));
    EXPECT_EQ(selURL.Text(), "");
    EXPECT_EQ(status.Text(), "");

    // A second, unmanaged document in front shows no URL; closing it brings
    // the managed one back; closing the last clears the text, and the
    // selection of its items with it.
    UIDRef other;
    ASSERT_EQ(host->HostFiles()->New(&other), 0);
    EXPECT_EQ(docURL.Text(), "");
    ASSERT_EQ(host->HostFiles()->Close(other, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);
    EXPECT_EQ(docURL.Text(), url);
    ASSERT_EQ(host->FilesOf(doc)->Save(doc, IDocFileHandler::kSuppressUI), 0);
    ASSERT_EQ(host->FilesOf(doc)->Close(doc, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    EXPECT_FALSE(Front().GetDataBase());
    EXPECT_EQ(docURL.Text(), "");
    EXPECT_TRUE(Selection(*host)->GetSelectedItems().IsEmpty());
    EXPECT_EQ(selURL.Text(), "");
    EXPECT_EQ(status.Text(), "");
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

// The texts break into lines for the widget's width: at spaces, inside a
// word longer than a line, and at every paragraph end; a resize breaks
// them anew.
TEST_F(LinkTextWidgets, TheirTextsBreakIntoLinesForTheWidth)
{
    auto host = Start("");
    TextWidget widget(kSelectionURLTextWidgetBoss);
    InterfacePtr<ITextControlData> data(widget.View(), ITextControlData::kDefaultIID);
    InterfacePtr<ILineBreaker> breaker(widget.View(), ILineBreaker::kDefaultIID);
    ASSERT_TRUE(data && breaker);
    const int32_t tenChars = 10 * vistrel::kCharWidth;
    struct Case {
        const char* text;
        int32_t width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", tenChars, {}},
        {"short", tenChars, {"short"}},
        {"Not Checked Out", tenChars, {"Not", "Checked", "Out"}},
        {"Selection Status:", tenChars, {"Selection", "Status:"}},
        {"http://host/a/b/c.txt", tenChars, {"http://hos", "t/a/b/c.tx", "t"}},
        {"one\r\ntwo\n\nfour", tenChars, {"one", "two", "", "four"}},
        {"x", 0, {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> got;
        for (const ZelString& line : breaker->BreakLines(ZelString(c.text), c.width))
            got.push_back(line.GetPlatformString());
        EXPECT_EQ(got, c.lines);
    }

    data->SetString(ZelString("Not Checked Out"));
    widget.View()->Resize(tenChars, 40);
    vistrel::GraphicsPort narrow;
    widget.View()->Draw(narrow);
    EXPECT_EQ(narrow.Operations().size(), 3u);
    widget.View()->Resize(20 * vistrel::kCharWidth, 40);
    vistrel::GraphicsPort wide;
    widget.View()->Draw(wide);
    EXPECT_EQ(wide.Operations(), std::vector<std::string>{"text static 0 0 \"Not Checked Out\""});
    EXPECT_EQ(data->GetString().GetPlatformString(), "Not Checked Out");
}

} // namespace
