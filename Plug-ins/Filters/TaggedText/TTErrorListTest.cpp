/*
 * Pins down what Report answers and stores for a code, how parameters fill a message, and the text
 * that LogBytes and DialogText make of the entries. Each test builds its own list, so entries
 * start empty and the line number at 0. A line given to SetLine stays in force for the reports
 * after it, until the next SetLine. Much of the expected text is taken from MessageOfCode, so
 * rewording such a message does not upset those checks.
 */
#include "Plug-ins/Filters/TaggedText/TTErrorList.h"

#include "Plug-ins/Filters/TaggedText/TTTagVocabulary.h"

#include <gtest/gtest.h>

#include <set>

namespace taggedtext {
namespace {

TEST(TTErrorList, WhatEachCodeDoes)
{
    TTErrorList list;
    std::vector<std::string> alerts;
    // The answer 3 differs from the 1 and -1 that the other codes give, so a 3 in the table below
    // must come from the alert.
    list.SetAlert([&](const std::string& m) {
        alerts.push_back(m);
        return 3;
    });
    list.SetLine(4);
    struct Case {
        int32_t code;
        int answer;
        // Kept apart from the answer, which does not settle it: 2 and 13 both answer -1, yet 2 is
        // listed and 13 is not.
        bool listed;
    } cases[] = {
        {2, -1, true}, {6, -1, true}, {7, 3, false},  {8, 3, false},   {13, -1, false}, {21, 1, true},
        {59, 1, true}, {60, -1, false}, {85, 1, true}, {90, 1, true}, {96, -1, false}, {97, -1, false},
        {98, 1, true}, {103, 1, true}, {104, 1, true}, {109, 1, true}, {110, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        size_t before = list.Entries().size();
        EXPECT_EQ(list.Report(c.code, u"t"), c.answer);
        EXPECT_EQ(list.Entries().size(), before + (c.listed ? 1 : 0));
    }
    EXPECT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0], MessageOfCode(7));
    EXPECT_FALSE(list.Entries()[0].message) << "the lexer's codes keep no message";
    EXPECT_EQ(list.Entries()[0].line, 4);
}

TEST(TTErrorList, ParametersAndTheMessageTable)
{
    TTErrorList list;
    list.Report(37, {}, "Body", "Missing");
    EXPECT_EQ(*list.Entries()[0].message,
              "For the paragraph style \"Body\" definition, the BasedOn style \"Missing\" is missing from the tagged "
              "text file's paragraph style table. The BasedOn field will be replaced by the document's root "
              "paragraph style.");
    list.Report(23, {}, "cSize"); // an absent parameter is the empty text
    EXPECT_EQ(*list.Entries()[1].message, "Reapplication of the paragraph level attribute \"cSize\". Inserting a "
                                          "paragarph level attribute termination tag \"<:>\".");

    std::set<int32_t> codes;
    int32_t previous = 0;
    // Starting from 0, the strict rise proves that the codes are positive and that none repeats.
    for (const TTMessage& m : Messages()) {
        EXPECT_GT(m.code, previous) << "in code order, each once";
        previous = m.code;
        codes.insert(m.code);
        ASSERT_NE(m.key, nullptr);
    }
    EXPECT_EQ(codes.size(), 86u + 6u) << "the format's messages and the reader's own";
    EXPECT_EQ(std::string(MessageOfCode(13)).back(), '\n') << "the key of 13 ends with a line feed";
    EXPECT_EQ(MessageOfCode(60), nullptr);
}

TEST(TTErrorList, TheLogsBytes)
{
    TTErrorList list;
    list.SetLine(2);
    // The text brings its own CR, which the log keeps before its line end: hence CR CR LF in the
    // expected bytes.
    list.Report(2, u"cColor:Red\r");
    list.SetLine(3);
    list.Report(3, u"c");
    list.Report(5, u"caf\u00e9x");
    list.SetLine(9);
    list.Report(6, u"dy>");
    list.Report(52, u"<Unknown:1>", "<Unknown:1>");
    const std::string expected =
        std::string("<Line No>:- 2 <Error>:- ") + MessageOfCode(2) + " <Erroneous Text>:-cColor:Red\r\r\n" +
        "<Line No>:- 3 <Error>:- " + MessageOfCode(3) + " <Erroneous Text>:-c\r\n" + "<Line No>:- 3 <Error>:- " +
        MessageOfCode(5) + " <Erroneous Text>:-caf<0x00E9>x\r\n" + "<Line No>:- 9 <Error>:- " + MessageOfCode(6) +
        " <Erroneous Text>:-dy>\r\n" +
        "<Line No>:- 9 <Error>:- Found Invalid Tag \"<Unknown:1>\". It is imported as text <Erroneous "
        "Text>:-<Unknown:1>\r\n";
    EXPECT_EQ(list.LogBytes(), expected);

    const std::string dialog = list.DialogText();
    // The dialog puts a space before the text where the log has none, and ends the line with LF
    // alone; the CR before it belongs to the text.
    EXPECT_EQ(dialog.substr(0, dialog.find('\n') + 1),
              std::string("<Line No>:- 2 <Error>:- ") + MessageOfCode(2) + " <Erroneous Text>:- cColor:Red\r\n");
    EXPECT_NE(dialog.find("<Erroneous Text>:- caf\xc3\xa9x\n"), std::string::npos) << "the dialog shows the text itself";

    TTErrorList none;
    // Without a text the whole erroneous-text part is left out, but the space before it stays. The
    // line is 0 because SetLine was not called.
    none.Report(21);
    EXPECT_EQ(none.LogBytes(), std::string("<Line No>:- 0 <Error>:- ") + MessageOfCode(21) + " \r\n");
}

} // namespace
} // namespace taggedtext
