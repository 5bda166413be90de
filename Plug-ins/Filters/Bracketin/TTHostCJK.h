// The document's kinsoku and mojikumi tables and composite fonts for the
// story builder, through the lists, tables and commands of the CJK and the
// composite-font plug-ins (by ID: neither is linked), and its font families
// through the host's font list. A kind whose list the workspace lacks finds
// and makes nothing.
#pragma once

#include "Plug-ins/Filters/Bracketin/TTStoryTarget.h"

#include "Platform/Public/IDataBase.h"

#include <memory>

namespace bracketin {

// The family of that name in the workspace's font list, added when missing;
// kInvalidUID when the workspace has no list or the name is empty.
UID DocumentFontFamily(IDataBase* db, UID workspace, const std::string& name);

class TTHostCJK final : public TTCJKResources {
public:
    // Null when the workspace has none of the three lists. host: the host
    // object whose font manager and font menus hear of composite fonts.
    static std::unique_ptr<TTHostCJK> For(IDataBase* db, UID workspace, IZelUnknown* host);

    UID Find(Kind kind, const std::string& name) override;
    UID Default(Kind kind) override;
    UID Create(Kind kind, const std::string& name) override;
    void SetKinsoku(UID table, const std::u16string (&sets)[4]) override;
    void SetMojikumiCell(UID table, int32_t kind, int32_t first, int32_t second, const MojikumiAki& cell) override;
    UID FontFamily(const std::string& name) override;
    void SetCompositeFont(UID font, const std::vector<TTCompositeFontEntry>& entries) override;

private:
    TTHostCJK(IDataBase* db, UID workspace, IZelUnknown* host) : m_db(db), m_workspace(workspace), m_host(host) {}
    IDataBase* m_db;
    UID m_workspace;
    IZelUnknown* m_host;
};

} // namespace bracketin
