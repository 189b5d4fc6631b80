#pragma once

namespace mxq
{

/** Whether two option or preset values are the same, as juce::var's own
    equality has it (a text "7" equals the number 7), without the cases where
    that equality is undefined or unsafe:

    - a NaN is never turned into text (JUCE converts it to an int on the way,
      which is undefined): it equals nothing, as in IEEE arithmetic;
    - lists are compared element by element with these rules, and equal only
      lists;
    - binary values equal only binary values of the same bytes (JUCE hands
      two empty blocks' null pointers to memcmp);
    - text compared with a value of another kind is compared with the text
      that value is written as ("7" equals 7, "inf" equals infinity, "7"
      does not equal 7.0, written "7.0"), whichever side it is on: JUCE's
      answer depends on the order.
*/
bool haveSameValue (const juce::var& a, const juce::var& b);

} // namespace mxq
