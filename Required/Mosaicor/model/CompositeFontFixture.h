// The fixture of the model's tests: a host with the module loaded, a new
// document, and the test face "Ryumin-Light" in this process's own font
// folder.
#pragma once

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Mosaicor/model/CodeRanges.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace mosaicor::test {

// The user font folder fontconfig scans ($XDG_DATA_HOME/fonts) is this
// process's own and holds the test face before the font engine first loads
// its configuration.
class TestFontHome {
public:
    TestFontHome()
    {
        std::string pattern = std::string(MOSAICOR_FONT_HOME) + "/run-XXXXXX";
        std::filesystem::create_directories(MOSAICOR_FONT_HOME, m_error);
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        m_home = pattern;
        std::filesystem::create_directory(m_home / "fonts", m_error);
        std::filesystem::copy_file(RYUMIN_FONT_FILE, m_home / "fonts" / "Ryumin-Light.otf", m_error);
#ifdef RYUMIN_ALT_FONT_FILE
        if (!m_error)
            std::filesystem::copy_file(RYUMIN_ALT_FONT_FILE, m_home / "fonts" / "RyuminAlt.otf", m_error);
#endif
        m_ok = !m_error && setenv("XDG_DATA_HOME", m_home.c_str(), 1) == 0;
    }
    ~TestFontHome()
    {
        if (!m_home.empty())
            std::filesystem::remove_all(m_home, m_error);
    }
    bool Ok() const { return m_ok; }

private:
    std::filesystem::path m_home;
    std::error_code m_error;
    bool m_ok = false;
};
inline const TestFontHome gTestFontHome;

class CompositeFonts : public ::testing::Test {
protected:
    CompositeFonts()
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        // The composite-font folder is this run's own: the start-up service empties it.
        setenv("VELTRANE_APP_FOLDER", m_folder.Path().c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(MOSAICOR_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
        m_handler = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        EXPECT_TRUE(m_handler && m_handler->New(&document) == 0);
        Use(document);
    }
    ~CompositeFonts() override
    {
        m_handler = InterfacePtr<IDocFileHandler>();
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
        unsetenv("VELTRANE_APP_FOLDER");
    }
    void Use(const UIDRef& document)
    {
        m_db = document.GetDataBase();
        InterfacePtr<IDocument> doc(m_db, m_db->GetRootUID(), IDocument::kDefaultIID);
        m_workspace = doc ? doc->GetDocWorkSpace() : kInvalidUID;
    }
    InterfacePtr<ICompositeFontList> List() { return {m_db, m_workspace, ICompositeFontList::kDefaultIID}; }
    UID Family(const char* name)
    {
        InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
        return families ? families->GetFontFamilyUID(ZelString(name), 1) : kInvalidUID;
    }
    // A font of the document with a component per predefined class, each
    // with its ranges; component 0 on Noto Sans CJK JP.
    InterfacePtr<ICompositeFontData> MakeFont(const char* name, bool classes = true)
    {
        const UID uid = m_db->NewUID(kCompositeFontBoss);
        InterfacePtr<ICompositeFontData> font(m_db, uid, ICompositeFontData::kDefaultIID);
        font->SetName(ZelString(name));
        if (classes)
            for (const char* cls : {"Kanji", "Kana", "Punctuation", "Symbols", "Alphabetic", "Numbers"})
                AddClass(font.get(), cls);
        return font;
    }
    void AddClass(ICompositeFontData* font, const char* cls);

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_handler;
    IDataBase* m_db = nullptr;
    UID m_workspace = kInvalidUID;
};

inline void CompositeFonts::AddClass(ICompositeFontData* font, const char* cls)
{
    InterfacePtr<ICompositeFontComponent> c(font->AddNewComponent());
    ASSERT_TRUE(c);
    c->SetName(ZelString(cls));
    c->SetFontUID(Family("Noto Sans CJK JP"));
    c->SetStyleName(ZelString("Regular"));
    const int32_t index = PredefinedClassIndex(cls);
    if (index < 0)
        return;
    const PredefinedClass& p = PredefinedClasses()[size_t(index)];
    for (const CompositeFontRange& r : p.ranges)
        c->AddIdentityRange(r.first, r.last, p.flag);
}

} // namespace mosaicor::test
