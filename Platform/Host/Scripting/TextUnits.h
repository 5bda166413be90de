// The units scripts count a stretch of a story's text in: characters,
// insertion points, words, composed lines and text columns. A unit of a
// stretch lies inside it (a word or line that crosses its edge is cut
// there); units are numbered from 0 in text order.
#pragma once

#include "Platform/Public/IScripting.h"

class ITextModel;

namespace host {

enum class TextUnit { kCharacter, kInsertionPoint, kWord, kLine, kColumn };

// The unit's script type ('cha ', 'cins', 'cwor', 'clin', 'Ccol'), and the
// unit of a type (false for another type).
ScriptID TextUnitType(TextUnit unit);
bool TextUnitOfType(ScriptID type, TextUnit* unit);

// A word character: a letter, digit or mark of any script; white space,
// controls, punctuation, symbols and the story's object markers break
// words. An apostrophe between two word characters belongs to the word.
bool IsWordCharacter(char16_t c);

// The number of units of [start, start + length) of the story. Words cost
// the stretch's length; lines and columns need the text composed (none
// where it is not) and cost log(lines).
int32_t CountTextUnits(TextUnit unit, ITextModel* story, int32_t start, int32_t length);
// Unit number n of the stretch as [*unitStart, *unitStart + *unitLength);
// false when the stretch has no unit n. A word costs the text up to its
// end.
bool NthTextUnit(TextUnit unit, ITextModel* story, int32_t start, int32_t length, int32_t n, int32_t* unitStart,
                 int32_t* unitLength);

} // namespace host
