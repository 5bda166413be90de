// Both readers of composite-font files, the "typ1" container and the bare
// rearranged-font resource, over a host with the module loaded: each input
// is read into a new font without components and into one with two (the
// reader then binds the ones it has), in a document that keeps nothing of
// it afterwards.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Mosaicor/model/CompositeFontFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

// Making the workspace's template asks fontconfig for the default family,
// and fontconfig keeps parts of a loaded configuration behind offsets that
// LeakSanitizer cannot follow: a check between two inputs would call them
// lost, though the configuration frees them when it goes.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

struct Fixture {
    Fixture()
    {
        setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
        // The composite-font folder is this run's own: the start-up service empties it.
        setenv("VELTRANE_APP_FOLDER", folder.Path().c_str(), 1);
        ok = host::RegisterHostParts(host).empty() && host.LoadPlugIn(MOSAICOR_MODULE).ok && host.StartUp().empty();
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        ok = ok && handler && handler->New(&document) == 0;
        db = ok ? document.GetDataBase() : nullptr;
    }
    win32::TempFolder folder;
    host::PlugInHost host;
    bool ok = false;
    IDataBase* db = nullptr;
};

void ReadInto(IDataBase* db, const std::vector<uint8_t>& file, int components)
{
    const UID uid = db->NewUID(kCompositeFontBoss);
    InterfacePtr<ICompositeFontData> font(db, uid, ICompositeFontData::kDefaultIID);
    if (!font)
        return;
    for (int i = 0; i < components; ++i)
        InterfacePtr<ICompositeFontComponent>(font->AddNewComponent());
    (void)mosaicor::ReadFontFile(*font, file);
    for (int32_t i = 0; i < font->CountComponents(); ++i)
        if (InterfacePtr<ICompositeFontComponent> c{font->QueryComponent(i)})
            (void)c->GetCoveredCharacters();
    font->DeleteAllComponents();
    font = InterfacePtr<ICompositeFontData>();
    db->DeleteUID(uid);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture* fixture = new Fixture; // lives as long as the process
    if (!fixture->ok)
        std::abort();
    const std::vector<uint8_t> file(data, data + size);
    fixture->db->BeginTransaction("Fuzz");
    ReadInto(fixture->db, file, 0);
    ReadInto(fixture->db, file, 2);
    fixture->db->EndTransaction();
    return 0;
}
