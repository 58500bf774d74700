// Setting attribute values and animator values from the value text of scene files.
//
// The text of each attribute type: numbers separated by single blanks (floats in printf's "%g" form with six
// significant digits, "nan", "inf" and "-inf"), "0"/"1" for booleans, a single string as itself, string
// arrays as quoted string lists, byte arrays as one standard base64 text and matrices as twelve floats row by
// row. The writing side is each attribute's print operation and the writers of nodes/ArrayText.h.
#pragma once

#include <cstdint>

#include "nodes/AttributeAnimator.h"
#include "nodes/ModelTypes.h"

namespace Veltra {

class NodeItem;

// Parses the text, written in the given type (0: the attribute's own type), and sets it as the value of
// the attribute at the index; a null item stands for the null fallback item. Whether the value is an array
// is the attribute's own choice. An array text with unread text after its last complete element, and a
// byte array whose base64 does not decode, log an error naming the attribute and the item; in the latter
// case the attribute keeps its value. Components of a single value that the text does not give are 0.
void setAttributeFromText(NodeItem* item, uint32_t attributeIndex, AttributeType type, const char* text);

// Parses the text as the values of an animator of the data type and hands them over with the animation type:
// one value per time sample when timeSampleCount is 0, else the arrays of all time samples in one list.
void readAnimatorValues(RegularAnimator& animator, AttributeType dataType, uint64_t timeSampleCount,
                        const char* text, AnimationType animationType);

}  // namespace Veltra
