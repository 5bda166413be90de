/*
 * Scripts three dialogs over two calls of ChooseFolder: a missing folder, a real one, then a
 * cancel. The host is a local of the test but installed globally, so it is taken out again before
 * the test ends.
 */
#include "Workgroup/Carrowick/ui/CRunChooseFolder.h"

#include "Platform/MFC/ScriptedDialogHost.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(ChooseFolder, AsksAgainUntilAFolderAndAddsTheBackslash)
{
    win32::TempFolder dir;
    std::string folder = win32::ToWindowsPath(dir.Path());
    mfc::ScriptedDialogHost host;
    mfc::SetDialogHost(&host);
    host.Expect({IDD_CHOOSE_FOLDER, mfc::IDOK, {}, {{IDC_CHOOSE_FOLDER_PATH, folder + "\\missing"}}});
    host.Expect({IDD_CHOOSE_FOLDER, mfc::IDOK, {}, {{IDC_CHOOSE_FOLDER_PATH, folder}}});
    host.Expect({IDD_CHOOSE_FOLDER, mfc::IDCANCEL, {}, {}});
    EXPECT_EQ(ChooseFolder("Team Files"), folder + "\\");
    EXPECT_EQ(ChooseFolder(""), std::nullopt);
    auto shown = host.Shown();
    // Two dialogs belong to the first call, whose missing folder is refused, and one to the
    // cancelled second.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].transcript.rfind("[Choose a location to save files from \"Team Files\"]", 0), 0u);
    EXPECT_EQ(shown[2].transcript.rfind("[Choose a location to save files from \"Unknown Server\"]", 0), 0u);
    mfc::SetDialogHost(nullptr);
}

} // namespace
