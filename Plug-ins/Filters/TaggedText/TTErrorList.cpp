/*
 * Holds the message table of the tagged text filter and turns reported codes into list entries,
 * alerts and readable output. Report sorts a code into one of four outcomes: an entry that keeps
 * the bare code, an immediate alert, an entry with a finished message, or nothing at all. Entries
 * gather in m_entries in the order they were reported, each stamped with the value of m_line at
 * that moment. DialogText and LogBytes then walk the same list and format it differently, without
 * changing it. Texts pass through Translate before parameters are filled in.
 */
#include "Plug-ins/Filters/TaggedText/TTErrorList.h"

#include "Plug-ins/Filters/TaggedText/TTTextConverter.h"

#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelString.h"

namespace taggedtext {

namespace {

// Each row holds a numeric code, the text used as the translation key, and either a second wording
// or nullptr. MessageOfCode hands out the key and not the second wording. The marks ^1 to ^4 are
// places for parameters, and their order has to agree with the arguments given to Report: code 105
// takes the cell limit first, then rows, then columns. Four is the most Report can fill, and code
// 106 uses all four. Codes appear once each and have gaps, so a code can't serve as an index into
// the array.
constexpr TTMessage kMessages[] = {
    {2, "Error: The tagged text importer was expecting a matching closing tag symbol \">\"     but reached the end of line. Cause: Either an extra Opening Tag symbol \"<\" was present in the line or the Closing Tag Symbol \">\" was missed out.",
     nullptr},
    {3, "Error:Too many nested tags while encountered while import the tagged text file. The maximum number of nested tags allowed is 3.",
     "Nesting level of a tag exceeds the maximum level of allowed nesting. Maximum number of nesting allowed is 3."},
    {4, "Error: Unknown Tag.",
     nullptr},
    {5, "Error: An escape character \"\\\" was found without the preceding escape character \"\\\". If \"\\\" is to be inserted as literal in the text then it should be preceded by the \"\\\" escape character",
     "An escape character \"\\\" was found without the preceding escape character \"\\\". If \"\\\" is to be inserted as literal in the text then it should be preceded by the \"\\\" escape character"},
    {6, "Error: A Closing Tag symbol \">\" was found without the corresponding Opening Tag     \"<\". If \">\" is to be inserted as literal in the text then it should be preceded by the \"\\\" escape character",
     "A closing tag symbol \">\" was found without the corresponding opening tag \"<\". If \">\" is to be inserted as literal in the text then it should be immediately preceded by the \"\\\" escape character"},
    {7, "Error: Could not import the tagged text file as it was unable to open the file.",
     nullptr},
    {8, "Error: Out of memory error. Unable to allocate new memory to carry out the operation. Please close other applications and try again.",
     "Cannot place document. Insufficient memory. Try closing open windows and other applications to free up memory."},
    {13, "Error: The character is not a valid escape character. Only \\<, \\, \\> are valid escape sequences.\n",
     nullptr},
    {21, "Could not create a new story. Probably one or more components are missing.",
     nullptr},
    {22, "Could not initialize the Importer. One of more filter components are missing. Ensure that the Bracketin and all its components are installed in the system.",
     nullptr},
    {23, "Reapplication of the paragraph level attribute \"^1\". Inserting a paragarph level attribute termination tag \"<^2:>\".",
     "The paragraph level attribute \"^1\" applied again. Inserting a paragraph level attribute termination tag \"<^2:>\"."},
    {24, "Reapplication of the character level attribute \"^1\". Inserting a character level attribute termination tag \"<^2:>\".",
     "The character level attribute \"^1\" applied again. Inserting a character level attribute termination tag \"<^2:>\"."},
    {25, "Reached the end of paragraph style or paragaph, while searching for a termination tag of the paragraph level attribute \"^1\". Inserting a paragraph level attribute termination tag \"<^2:>\".",
     "Reached the end of paragraph style or paragraph, while searching for a termination tag of the paragraph level attribute \"^1\". Inserting a paragraph level attribute termination tag \"<^2:>\"."},
    {26, "Reached the end of a character or paragraph style or paragraph, while searching for a termination tag of the character level attribute \"^1\". Inserting a character level attribute termination tag \"<^2:>\".",
     nullptr},
    {27, "A paragraph level attribute termination tag \"<^1:>\" found without the corresponding paragraph level attribute application tag \"<^2:Value>\". Ignoring it.",
     "Ignoring paragraph level attribute termination tag \"<^1:>\" found without the corresponding paragraph level attribute application tag \"<^2:Value>\"."},
    {28, "A character level attribute termination tag \"<^1:>\" found without the corresponding character level attribute application tag \"<^2:Value>\". Ignoring it.",
     "Ignoring character level attribute termination tag \"<^1:>\" found without the corresponding character level attribute application tag \"<^2:Value>\"."},
    {29, "The paragraph attribute \"^1\" used outside a paragraph style",
     "Ignoring the paragraph attribute \"^1\" used outside a paragraph style"},
    {30, "The character attribute \"^1\" used outside a paragraph/character style",
     "Ignoring the character attribute \"^1\" used outside a paragraph/character style"},
    {31, "The paragraph style \"^1\" not found in the tagged text file's paragraph table. Applying the default paragraph style.",
     "The paragraph style \"^1\" is not found in the tagged text file's paragraph table. Applying the default paragraph style."},
    {32, "The character style \"^1\" not found in the tagged text file's character table. Applying the default character style.",
     "The character style \"^1\" is not found in the tagged text file's character table. Applying the default character style."},
    {33, "Circularity found in the paragraph style table, while trying to import the tagged text file's paragraph table.",
     "Two paragraph styles cannot be based on each other (a circular reference). Correct this circular reference in the paragraph style table of the tagged text file and import again."},
    {34, "Circularity found in the character style table, while trying to import the tagged text file's character table.",
     "Two character styles cannot be based on each other (a circular reference). Correct this circular reference in the character style table of the tagged text file and import again."},
    {35, "Probably missing next or basedon paragraph style from the paragraph style table. This could cause undesired results.",
     "Next Style or Based On paragraph style possibly missing from the paragraph style table. This could cause undesired results."},
    {36, "Probably missing next or basedon character style from the character style table. This could cause undesired results.",
     "Next Style or Based On character style possibly missing from the character style table. This could cause undesired results."},
    {37, "For the paragraph style \"^1\" definition, the BasedOn style \"^2\" is missing from the tagged text file's paragraph style table. The BasedOn field will be replaced by the document's root paragraph style.",
     "For the paragraph style \"^1\" definition, the Based On style \"^2\" is missing from the tagged text file's paragraph style table. The Based On attribute has been set to [no paragraph style]."},
    {38, "For the character style \"^1\" definition, the BasedOn style \"^2\" is missing from the tagged text file's character style table. The BasedOn field will be replaced by the document's root character style.",
     "For the character style \"^1\" definition, the Based On style \"^2\" is missing from the tagged text file's character style table. The Based On attribute has been set to [no character style]."},
    {39, "For the paragraph style \"^1\" definition, the NextStyle \"^2\" is missing from the tagged text file's paragraph style table. The NextStyle field will be replaced by the document's root paragraph style.",
     "For the paragraph style \"^1\" definition, the Next Style \"^2\" is missing from the tagged text file's paragraph style table. The Next Style attribute has been set to [no paragraph style]."},
    {40, "For the character style \"^1\" definition, the NextStyle \"^2\" is missing from the tagged text file's character style table. The NextStyle field will be replaced by the document's root character style.",
     "For the character style \"^1\" definition, the Next Style \"^2\" is missing from the tagged text file's character style table. The Next Style attribute has been set to [no character style]."},
    {41, "For the paragraph style \"^1\" definition, the BasedOn style \"^2\" is incomplete in tagged text file's paragraph style table. The BasedOn field will be replaced by the document's root paragraph style.",
     "For the paragraph style \"^1\" definition, the Based On style \"^2\" is incomplete in tagged text file's paragraph style table. The Based On attribute has been set to [no paragraph style]."},
    {42, "For the character style \"^1\" definition, the BasedOn style \"^2\" is incomplete in tagged text file's character style table. The BasedOn field will be replaced by the document's root character style.",
     "For the character style \"^1\" definition, the Based On style \"^2\" is incomplete in tagged text file's character style table. The Based On attribute has been set to [no character style]."},
    {43, "For the paragraph style \"^1\" definition, the NextStyle \"^2\" is incomplete in tagged text file's paragraph style table. The NextStyle field will be replaced by the document's root paragraph style.",
     "For the paragraph style \"^1\" definition, the Next Style \"^2\" is incomplete in tagged text file's paragraph style table.  The Next Style attribute has been set to [no paragraph style]."},
    {44, "For the character style \"^1\" definition, the NextStyle \"^2\" is incomplete in tagged text file's character style table. The NextStyle field will be replaced by the document's root character style.",
     "For the character style \"^1\" definition, the Next Style \"^2\" is incomplete in tagged text file's character style table. The Next Style attribute has been set to [no character style]."},
    {45, "The paragraph style \"^1\" is redefined. Using the previous paragraph style definition",
     nullptr},
    {46, "The character style \"^1\" is redefined. Using the previous character style definition",
     nullptr},
    {47, "Encountered errors while importing the paragraph style \"^1\". This paragrah style will be replaced by the document's root paragraph style.",
     "Encountered errors while importing the paragraph style \"^1\". This paragraph style has been set to [no paragraph style]."},
    {48, "Encountered errors while importing the character style \"^1\". This character style will be replaced by the document's root character style.",
     "Encountered errors while importing the character style \"^1\". This character style has been set to [no character style]."},
    {49, "For the attribute \"^1\": Value=\"^2\" is out of range. Value set to the factory default.",
     "Value=\"^2\" is out of range for the attribute \"^1\". Resetting to the default value."},
    {50, "For the attribute \"^1\": Value=\"^2\" is invalid. Value set to the factory default.",
     "Value=\"^2\" is invalid for the attribute \"^1\". Resetting to the default value."},
    {51, "For the attribute \"^1\": Value=\"^2\" could not be converted into the desired type. Value set to the factory default.",
     "Value=\"^2\" could not be converted into the desired type for the attribute \"^1\". Resetting to the default value."},
    {52, "Found Invalid Tag \"^1\". It is imported as text",
     "Importing invalid tag \"^1\" as text."},
    {53, "Invalid Attribute found in the style definition. Invalid attribute \"^1\" will be ignored from the style definition.",
     "Ignoring invalid attribute \"^1\" found in the style definition."},
    {54, "Redefinition of the ColorTable in the Tagged Text file. There only be one color table in the tagged text file. Ignoring this new entry.",
     "Color table is defined again. There can be one color table in the tagged text file. Ignoring this new color table."},
    {55, "One of the Color component could not be converted into a valid number. The color will be imported with this component as 0.0",
     "One of the color components could not be converted into a valid number for color definition \"^1\". The value of this component is set to 0.0."},
    {56, "Invalid color space specified. Correct values are RGB, CMYK, LAB, HSB. Ignoring this color definition.",
     "Unsupported color space specified for the color \"^1\". Correct values are RGB, CMYK, LAB, HSB. Will apply [Black] instead."},
    {57, "Invalid tag found in the color table. Probably the name of the color clashes with the one of the predefined tags in the Tagged Text file.",
     "Invalid tag found in the color table definition. Probably the name of the color clashes with the one of the predefined tags in the Tagged Text file."},
    {58, "The color \"^1\" not found in the both Nimb and Tagged Text color table. Using the default color - black.",
     "The color \"^1\" was not found in both Veltrane Marrowby and Tagged Text color table. Using the default color - [Black]."},
    {59, "Invalid ink type specified. Correct values are Spot and Process. Using the default ink type - Process.",
     nullptr},
    {61, "Color definition incomplete. Ignoring this color.",
     nullptr},
    {62, "Tint color definition incomplete. Ignoring this color.",
     nullptr},
    {63, "Gradient color definition incomplete. Ignoring this color.",
     nullptr},
    {64, "The tint color description has a missing base color name. Ignoring this tint color. This tint color will be replaced by the default color - [Black].",
     nullptr},
    {65, "The tint color description has a missing tint value. Ignoring this tint. The base color will be applied instead.",
     nullptr},
    {66, "The tint color description has an invalid value defined for the tint value. Ignoring this tint. The base color will be applied instead.",
     nullptr},
    {67, "Invalid color type defined for the color/swatch. The valid values are COLOR, TINT, GRAD.",
     nullptr},
    {68, "The gradient color has an invalid fill type. Fill type should be either \"Linear\" or \"Radial\". Using the default fill type - Linear.",
     nullptr},
    {69, "The gradient color does not have a fill type define for it. Using the default fill type - Linear.",
     nullptr},
    {70, "The gradient color has an invalid type of color specified as a stop color. Gradient color cannot have a tint color or another gradient color as a stop color. Ignoring this gradient color. This gradient will be replace by the default color - [Black].",
     "The gradient color has an invalid type of color specified as a stop color. Gradient color cannot have a tint color or another gradient color as a stop color. Ignoring this gradient color. This gradient will be replaced by the default color - [Black]."},
    {71, "The gradient color has an invalid value defined for stop color. Ignoring this gradient. This gradient will be replaced by the default color - [Black].",
     nullptr},
    {72, "The stop color in the gradient color's definition is missing. Ignoring this gradient. This gradient will be replaced by the default color - [Black].",
     nullptr},
    {73, "The gradient description has an invalid value defined for the mid point field in one of its stop point definition. Ignoring this gradient. This gradient will be replace by the default color - [Black].",
     nullptr},
    {74, "The gradient description has a missing mid point field in one of its stop point definition. Ignoring this gradient. This gradient will be replaced by the default color - [Black].",
     nullptr},
    {75, "The gradient description has an invalid value defined for the stop position field in one of its stop point definition. Ignoring this gradient. This gradient will be replace by the default color - [Black].",
     nullptr},
    {76, "The gradient description has a missing stop position field in one of its stop point definition. Ignoring this gradient. This gradient will be replaced by the default color - [Black].",
     nullptr},
    {77, "The gradient description has a missing stop position array. Ignoring this gradient. This gradient will be replaced by the default color - [Black].",
     nullptr},
    {78, "The gradient description has an invalid stop point definition. Ignoring this gradient. This gradient will be replaced by the default color - [Black].",
     nullptr},
    {79, "The gradient description has a missing stop point array. Ignoring this gradient. This gradient will be replaced by the default color - [Black].",
     nullptr},
    {80, "The color definition is not complete. This color will be replaced by the default color - [Black].",
     nullptr},
    {81, "The RGB color definition has an invalid number of components. The correct number of components should be 3.",
     nullptr},
    {82, "The CMYK color definition has an invalid number of components. The correct number of components should be 4.",
     nullptr},
    {83, "The LAB color definition has an invalid number of components. The correct number of components should be 3.",
     nullptr},
    {84, "The color definition has an invalid value defined for the color space field. This color will be replace by the default color - [Black].",
     "The color definition has an invalid value defined for the color space field. This color will be replaced by the default color - [Black]."},
    {85, "Cannot create an unnamed or hidden spot color. This color will be ignored.",
     nullptr},
    {90, "The color description has an invalid value defined for the ink type field. The valid values for ink type field are - Process and Spot. Assuming the default value - Process.",
     nullptr},
    {91, "The gradient description has an invalid value defined for fill type field. The valid values are - Linear and Radial. Assume the default value - Linear.",
     nullptr},
    {92, "Could not create the stop color for the gradient. Ignoring this gradient. This gradient will be replaced by the default color - [Black].",
     nullptr},
    {93, "The color definition has a NULL string defined as its name. Ignoring this color.",
     nullptr},
    {94, "Probably missing base or stop color from the color table. This could cause undesired results.",
     nullptr},
    {95, "Circularity found in the color table, while trying to import the tagged text file's color table.",
     nullptr},
    {96, "Midpoint is not to be defined for the last stop in the description of gradients.Ignoring it.",
     nullptr},
    {97, "The tint color description has an invalid value defined for the field missing base color name. Ignoring this tint color. The base color will be replaced by the default color - [Black].",
     nullptr},
    {98, "Invalid number of stops defined for the gradient color. The number of stops should be atleast 2. This gradient color will be replaced by the default color - [Black].",
     nullptr},
    {99, "2nd Invalid color space specified. Correct values are RGB, CMYK, LAB, HSB. Ignoring this color definition.",
     nullptr},
    {100, "Some Composite Fonts have settings that are not supported.  This data is being ignored.",
     nullptr},
    {101, "Translation from ^1 to ^2 not supported. Probably one or more components are missing.",
     nullptr},
    {102, "CMap file not found. The CMap file ^1 is missing.",
     nullptr},
    {103, "CMap file not found. Either ^1 or ^2 is missing.",
     nullptr},
    {104, "The line holds bytes that are not ^1 text. Each such sequence was imported as the replacement character U+FFFD.",
     nullptr},
    {105, "The tables of the file ask for more than the ^1 cells one import makes. This table was cut to ^2 rows and ^3 columns.",
     nullptr},
    {106, "A table or cell asks for ^1 rows and ^2 columns. It was cut to ^3 rows and ^4 columns, the most a table takes.",
     nullptr},
    {107, "The kinsoku table \"^1\" was skipped: the document keeps no kinsoku tables until their plug-in is installed.",
     nullptr},
    {108, "The mojikumi table \"^1\" was skipped: the document keeps no mojikumi tables until their plug-in is installed.",
     nullptr},
    {109, "The composite font \"^1\" was skipped: the document keeps no composite fonts until their plug-in is installed.",
     nullptr},
};

// Decides which codes Report records with a finished, parameter-filled message. Codes 2 to 8 are
// not included because Report deals with them before it asks here.
bool IsListed(int32_t code)
{
    // The ranges are spelled out by hand and not derived from kMessages, so a new code needs both
    // a row in the table and a place here before Report will record it. For example, 59 and 61
    // pass while 60, which has no row, does not. Each code admitted by these ranges currently has
    // a row.
    return (code >= 21 && code <= 59) || (code >= 61 && code <= 85) || (code >= 90 && code <= 95) ||
           (code >= 98 && code <= 109);
}

// Serves texts without parameters, such as those of codes 2 to 8. The key must not be null, so
// callers check the result of MessageOfCode first and use an empty string instead.
std::string Translated(const char* key)
{
    ZelString s(key);
    s.Translate();
    return s.GetPlatformString();
}

// Fills the single ^1 of a key, which is how the label and the value of one output field are
// joined. With the key "<Line No>:- ^1" and the parameter "12" the result is "<Line No>:- 12", if
// the translation leaves the label as it is.
std::string WithParameter(const char* key, const std::string& parameter)
{
    // Translation has to come before the replacement. The lookup text is the one that still
    // contains ^1, and once a line number or message has been put in, the string would no longer
    // be the key. The parameter itself is inserted without a Translate call here.
    ZelString s(key);
    s.Translate();
    ZelString p(parameter);
    ReplaceStringParameters(&s, &p);
    return s.GetPlatformString();
}

// Gives the text of an entry for both output methods, whichever way Report stored it. An entry
// with its own message returns a copy of that message, and one without is resolved from its code.
std::string MessageOf(const TTErrorEntry& e)
{
    // A stored message must win over the table, because its parameters were filled in at the time
    // of the report and are not kept in the entry. Going back to the table would bring the bare ^1
    // marks back.
    if (e.message)
        return *e.message;
    // Reached for codes 2 to 6, which Report stores without a message. Their texts are therefore
    // translated when the output is built and not when the error occurred. A code without a row
    // yields an empty string, so the output line still appears with its line number.
    const char* key = MessageOfCode(e.code);
    return key ? Translated(key) : std::string();
}

} // namespace

// The span refers to the constant table itself, not a copy, so it stays valid for the whole run of
// the program and its contents can't be modified through it.
std::span<const TTMessage> Messages() { return kMessages; }

// Returns the untranslated key, or nullptr when the code has no row, for example 60. The pointer
// refers to a string literal, so the caller doesn't free it and may keep it.
const char* MessageOfCode(int32_t code)
{
    // A linear search is needed because the codes have gaps: 8 is followed by 13, and 85 by 90.
    // The first match ends the search, so if a code were entered twice the later row would never
    // be found.
    for (const TTMessage& m : kMessages)
        if (m.code == code)
            return m.key;
    return nullptr;
}

// The return value tells the caller how the code was handled, not whether an entry was made. Codes
// 2 to 6 are recorded and return -1, other recorded codes return 1, a code that is not accepted
// returns -1 with nothing recorded, and 7 and 8 pass on the answer of m_alert. The parameters p1
// to p4 matter only for codes accepted by IsListed. m_line has to be current before the call,
// since the line number is not an argument.
int TTErrorList::Report(int32_t code, std::u16string_view text, const char* p1, const char* p2, const char* p3,
                        const char* p4)
{
    // Builds the part that both kinds of entries share and leaves the message unset. It is called
    // only in the branches that record something, so alerts and rejected codes don't pay for
    // copying the text.
    auto keep = [&] {
        TTErrorEntry e;
        // Keeps the end of the text when it is too long, so what stands closest to the end of the
        // passage survives. Text that is five code units longer than kTextKept loses its first
        // five. Text of exactly kTextKept units is kept whole. The copy into a u16string makes the
        // entry independent of the caller's buffer, which a view would not be.
        e.text = std::u16string(text.size() > kTextKept ? text.substr(text.size() - kTextKept) : text);
        e.code = code;
        e.line = m_line;
        return e;
    };
    // The texts of these five codes contain no ^ marks, so the code alone is enough to rebuild the
    // message later in MessageOf, and the parameters are not looked at.
    if (code >= 2 && code <= 6) {
        m_entries.push_back(keep());
        return -1;
    }
    // These two are announced at once through m_alert and are not added to m_entries, so they
    // don't appear in DialogText or LogBytes.
    if (code == 7 || code == 8) {
        const char* key = MessageOfCode(code);
        // The result of the callback becomes the result of Report unchanged, so whoever sets
        // m_alert decides what the caller sees. Without a callback the result is 1, the same as
        // for a recorded message.
        return m_alert ? m_alert(key ? Translated(key) : std::string()) : 1;
    }
    // This test comes after the two special groups because IsListed rejects 2 to 8 as well. Placed
    // first, it would keep those codes from being recorded or announced.
    if (!IsListed(code))
        return -1;
    const char* key = MessageOfCode(code);
    // Guards the ZelString constructor below against a null key, which would occur if a range in
    // IsListed were widened without adding the row to kMessages.
    if (!key)
        return -1;
    // The message is completed now because the p pointers are only the caller's for the length of
    // this call and are not stored. As in WithParameter, the key is translated while its marks are
    // still in place.
    ZelString message(key);
    message.Translate();
    // A null pointer is turned into an empty string, so a caller passes only as many parameters as
    // the text has marks. All four are then handed over in one call whatever the code: code 52
    // uses only ^1, and the others have no mark to fill.
    ZelString params[4] = {ZelString(p1 ? p1 : ""), ZelString(p2 ? p2 : ""), ZelString(p3 ? p3 : ""),
                           ZelString(p4 ? p4 : "")};
    ReplaceStringParameters(&message, &params[0], &params[1], &params[2], &params[3]);
    TTErrorEntry e = keep();
    e.message = message.GetPlatformString();
    // Moves the entry in, since it holds two strings and is not needed afterwards. Repeated
    // reports are not merged, so the same error on the same line gives two entries.
    m_entries.push_back(std::move(e));
    return 1;
}

std::string TTErrorList::DialogText() const
{
    std::string out;
    for (const TTErrorEntry& e : m_entries) {
        out += WithParameter("<Line No>:- ^1", std::to_string(e.line));
        out += ' ';
        out += WithParameter("<Error>:- ^1", MessageOf(e));
        // The separating space is inside the condition, so an entry without text ends directly
        // after its message and not with a trailing blank.
        if (!e.text.empty()) {
            out += ' ';
            // Entries hold UTF-16 while the output is a byte string, so the text is converted to
            // UTF-8 here. Characters outside ASCII are thus kept, unlike in LogBytes, where the
            // text goes through an ASCII converter.
            out += WithParameter("<Erroneous Text>:- ^1", zeltext::UTF16ToUTF8(e.text));
        }
        out += '\n';
    }
    return out;
}

// Builds the same list for a log, with CR LF line ends and the quoted text in ASCII. Only that
// text goes through the converter: labels and messages are added as the platform strings they come
// as. The list is left as it was, so this and DialogText can be called in either order.
std::string TTErrorList::LogBytes() const
{
    // One converter serves all entries of the call, created before the loop so that it isn't set
    // up again for each line.
    TTTextConverter ascii(kTTEncodingASCII, kTTEncodingUnicode, {});
    std::string out;
    for (const TTErrorEntry& e : m_entries) {
        out += WithParameter("<Line No>:- ^1", std::to_string(e.line));
        out += ' ';
        out += WithParameter("<Error>:- ^1", MessageOf(e));
        // This space is written before the test for text, so a line without erroneous text ends
        // with a space before its CR LF. DialogText differs here, which matters if the two outputs
        // are compared.
        out += ' ';
        if (!e.text.empty()) {
            // The label is written as it stands, without translation and without a space after the
            // dash, so the text "<foo>" appears as "<Erroneous Text>:-<foo>". The converter is
            // then given the output string itself instead of a temporary one, which is why the
            // label has to be added first.
            out += "<Erroneous Text>:-";
            ascii.Encode(e.text, out);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace taggedtext
