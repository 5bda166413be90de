// FreeType faces. Each Face has a FreeType library of its own, so that
// faces on different threads share no FreeType state (a library is not
// safe across threads); opening one costs a library and the file's
// tables, which callers keep for the face's lifetime.
#include "Platform/Fontrel/Face.h"

#include "Platform/Fontrel/Layout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_CID_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace fontrel {

// Owns the FreeType objects behind one Face. It can be destroyed at any stage of opening, because
// each handle stays null until it has been made.
struct Face::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string path;
    int index = 0;
    std::unique_ptr<LayoutEngine> layout;
    // Tells a layout engine not yet asked for from one that failed to open, since the pointer is
    // null in both cases.
    bool layoutTried = false;
    ~Impl()
    {
        // The face goes first: closing a library also destroys the faces that belong to it, so the
        // reverse order would release the face twice.
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

Face::Face(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Face::~Face() = default;

// Builds the Impl step by step. An early return destroys it, which frees whatever had been opened
// by then.
std::unique_ptr<Face> Face::Open(const std::string& path, int index, std::string* error)
{
    // Puts the path in front of the reason and returns null, so a failing step can return its
    // result directly. The caller may pass no error string.
    auto fail = [&](const std::string& why) -> std::unique_ptr<Face> {
        if (error)
            *error = path + ": " + why;
        return nullptr;
    };
    // FreeType takes a negative index as a request to examine the file, not to open a face for
    // use, so it is refused before the call.
    if (index < 0)
        return fail("no face at a negative index");
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->index = index;
    if (FT_Init_FreeType(&impl->library) != 0)
        return fail("the font engine could not start");
    const FT_Error e = FT_New_Face(impl->library, path.c_str(), index, &impl->face);
    if (e != 0) {
        // Keeps the destructor from closing a face that was not opened.
        impl->face = nullptr;
        // An unknown format gets a reason of its own. Other errors, such as a missing file or an
        // index past the last face, share the second one.
        return fail(e == FT_Err_Unknown_File_Format ? "not a font file" : "cannot be read as a font");
    }
    // Outlines and advances in font units, as the file holds them.
    if (!FT_IS_SCALABLE(impl->face))
        return fail("not an outline font");
    // A Unicode map when the face has one; FreeType picks it by default for
    // most faces, this covers those whose first map is another.
    FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
    // The constructor is private, which puts it out of reach of make_unique.
    return std::unique_ptr<Face>(new Face(std::move(impl)));
}

const std::string& Face::Path() const { return m_impl->path; }

std::string Face::PostScriptName() const
{
    const char* name = FT_Get_Postscript_Name(m_impl->face);
    // FreeType returns null for a face without the name, and a std::string must not be built from
    // null.
    return name ? name : "";
}

std::string Face::FamilyName() const { return m_impl->face->family_name ? m_impl->face->family_name : ""; }
std::string Face::StyleName() const { return m_impl->face->style_name ? m_impl->face->style_name : ""; }

FaceMetrics Face::Metrics() const
{
    const FT_Face f = m_impl->face;
    FaceMetrics m;
    // A face that states no em size counts as 1000 units, so scaling by size / unitsPerEm does not
    // divide by zero.
    m.unitsPerEm = f->units_per_EM ? f->units_per_EM : 1000;
    m.ascender = f->ascender;
    // FreeType gives the descender as negative below the baseline, so -483 becomes 483.
    m.descender = -static_cast<double>(f->descender);
    const double height = f->height;
    // The height is the distance between baselines. With ascender 1901 and descender 483, a height
    // of 2500 leaves a gap of 116, and a height of 2384 or less gives 0 instead of a negative gap.
    m.lineGap = height > m.ascender + m.descender ? height - m.ascender - m.descender : 0;
    return m;
}

int32_t Face::Technology() const
{
    FT_Bool cid = 0;
    // Asked before the table test. An error means the face's driver has no CID information, and
    // the question of TrueType outlines follows.
    if (FT_Get_CID_Is_Internally_CID_Keyed(m_impl->face, &cid) == 0 && cid)
        return 3;
    FT_ULong length = 0; // TrueType outlines live in a "glyf" table
    // With no buffer and a length of 0, the call reports the table's length without loading its
    // data, so success means the table exists.
    return FT_IS_SFNT(m_impl->face) && FT_Load_Sfnt_Table(m_impl->face, TTAG_glyf, 0, nullptr, &length) == 0 ? 1 : 0;
}

int32_t Face::GlyphCount() const { return static_cast<int32_t>(m_impl->face->num_glyphs); }

uint32_t Face::GlyphForChar(char32_t c) const
{
    if (!m_impl->face->charmap)
        return 0;
    return FT_Get_Char_Index(m_impl->face, c);
}

double Face::Advance(uint32_t glyph) const
{
    if (glyph >= static_cast<uint32_t>(m_impl->face->num_glyphs))
        return 0;
    // Unscaled loading needs no size set on the face and leaves the advance in font units. Each
    // load overwrites the face's single glyph slot, even though the method is const.
    if (FT_Load_Glyph(m_impl->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM) != 0)
        return 0;
    return m_impl->face->glyph->advance.x;
}

bool Face::Box(uint32_t glyph, GlyphBox* out) const
{
    const FT_Face f = m_impl->face;
    if (!out || glyph >= static_cast<uint32_t>(f->num_glyphs))
        return false;
    // Unscaled metrics: FreeType keeps both sets in font units; vertical
    // ones come from the face's vertical tables, else synthesised.
    if (FT_Load_Glyph(f, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM) != 0)
        return false;
    const FT_Glyph_Metrics& m = f->glyph->metrics;
    // Filled apart from *out, which is written after the load has succeeded.
    GlyphBox box;
    box.advance = m.horiAdvance;
    box.verticalAdvance = m.vertAdvance;
    box.left = m.horiBearingX;
    box.top = m.horiBearingY;
    // FreeType gives the left and top edges with a width and height. As y points up, a top of 1100
    // and a height of 1130 put the bottom at -30.
    box.right = box.left + m.width;
    box.bottom = box.top - m.height;
    *out = box;
    return true;
}

namespace {

// FreeType's decomposition, with its quadratic segments raised to cubics.
struct Walk {
    OutlineSink* sink;
    // The current point. FreeType's callbacks do not pass a segment's start, which ConicTo needs.
    double x = 0, y = 0;
    bool open = false;
};

// FreeType has no callback for the end of a contour, so the next move closes the one before it.
// Returning 0, here and in the other callbacks, lets the decomposition go on.
int MoveTo(const FT_Vector* to, void* user)
{
    Walk* w = static_cast<Walk*>(user);
    if (w->open)
        w->sink->Close();
    w->sink->MoveTo(to->x, to->y);
    w->x = to->x;
    w->y = to->y;
    w->open = true;
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    Walk* w = static_cast<Walk*>(user);
    w->sink->LineTo(to->x, to->y);
    w->x = to->x;
    w->y = to->y;
    return 0;
}

// Each cubic control point lies two thirds of the way from its end point to the quadratic control
// point. From (0,0) by (3,6) to (6,0), they are (2,4) and (4,4).
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user)
{
    Walk* w = static_cast<Walk*>(user);
    const double c1x = w->x + 2.0 / 3.0 * (c->x - w->x), c1y = w->y + 2.0 / 3.0 * (c->y - w->y);
    const double c2x = to->x + 2.0 / 3.0 * (c->x - to->x), c2y = to->y + 2.0 / 3.0 * (c->y - to->y);
    w->sink->CurveTo(c1x, c1y, c2x, c2y, to->x, to->y);
    w->x = to->x;
    w->y = to->y;
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    Walk* w = static_cast<Walk*>(user);
    w->sink->CurveTo(c1->x, c1->y, c2->x, c2->y, to->x, to->y);
    w->x = to->x;
    w->y = to->y;
    return 0;
}

} // namespace

bool Face::Outline(uint32_t glyph, OutlineSink& sink) const
{
    const FT_Face f = m_impl->face;
    if (glyph >= static_cast<uint32_t>(f->num_glyphs))
        return false;
    if (FT_Load_Glyph(f, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM) != 0)
        return false;
    // A bitmap glyph, for one, has no contours to walk.
    if (f->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    // The zeroed shift and delta fields make FreeType pass the coordinates on unchanged.
    FT_Outline_Funcs funcs{};
    funcs.move_to = &MoveTo;
    funcs.line_to = &LineTo;
    funcs.conic_to = &ConicTo;
    funcs.cubic_to = &CubicTo;
    Walk walk{&sink};
    if (FT_Outline_Decompose(&f->glyph->outline, &funcs, &walk) != 0)
        return false;
    // No move follows the last contour, so it is closed here. A glyph without contours reaches
    // this with nothing open and still returns true.
    if (walk.open)
        sink.Close();
    return true;
}

} // namespace fontrel

namespace fontrel {

std::string Face::GlyphName(uint32_t glyph) const
{
    const FT_Face f = m_impl->face;
    if (!FT_HAS_GLYPH_NAMES(f) || glyph >= static_cast<uint32_t>(f->num_glyphs))
        return {};
    // FreeType cuts a longer name to fit the buffer and ends it with a zero.
    char name[64] = {};
    if (FT_Get_Glyph_Name(f, glyph, name, sizeof name) != 0)
        return {};
    return name;
}

uint32_t Face::GlyphByName(std::string_view name) const
{
    const FT_Face f = m_impl->face;
    if (!FT_HAS_GLYPH_NAMES(f) || name.empty())
        return 0;
    // FreeType wants a zero-terminated string, which a string_view need not be.
    const std::string z(name);
    return FT_Get_Name_Index(f, z.c_str());
}

const LayoutEngine* Face::Layout() const
{
    if (!m_impl->layoutTried) {
        // Set before the attempt, so a failed open is not repeated at each call. The engine
        // belongs to the face, and the returned pointer ends with it.
        m_impl->layoutTried = true;
        m_impl->layout = LayoutEngine::Open(*this, m_impl->path, m_impl->index);
    }
    return m_impl->layout.get();
}

} // namespace fontrel
