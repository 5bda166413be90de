// Inside attribute conversion: the character steps the ruby and kenten run
// converters reuse with their own classes, on the state's character
// records.
#pragma once

#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Public/AttributeBossList.h"

#include <memory>

namespace quennet {

struct CharAttrs;

struct ColourClasses {
    ClassID strokeWeight, fill, stroke, fillTint, strokeTint;
};

void ConvertFontStep(const orvelle::ORVCharacterAttributes& e, AttributeBossList* list, ClassID familyClass,
                     ClassID styleClass);
// The colour, outline and tints; the tint step after it, with its own hold.
void ConvertColourStep(const orvelle::ORVCharacterAttributes& e, AttributeBossList* list, const ColourClasses& c);
void ConvertTintStep(const orvelle::ORVCharacterAttributes& e, AttributeBossList* list, ClassID fillTint);
// A real read as a length (or a plain real), held to [lower, upper].
void ConvertScaledStep(const std::unique_ptr<orvelle::Value>& got, bool length, double CharAttrs::*field, ClassID cls,
                       AttributeBossList* list, double lower, double upper);
// The character-level kenten mark: kind and custom character.
void ConvertKentenMark(const std::unique_ptr<orvelle::Value>& got, AttributeBossList* list, bool alwaysMade);

} // namespace quennet
