#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A small bold caption that hangs 3 pixels below another component (its
    target), exactly as wide as it.

    The label lives in the target's parent, follows the target when it moves,
    resizes, shows, hides or changes parent, and is owned by the target's
    property set: it goes when the target goes.
*/
class JLabel : public juce::Component,
               private juce::ComponentListener,
               public juce::ReferenceCountedObject
{
public:
    /** The property under which the target keeps its caption alive. */
    static const juce::Identifier propertyKey;

    /** Creates a caption for the target and hands it to the target's
        properties, replacing (and so deleting) any caption it had. The
        returned pointer is not owned by the caller.
    */
    static JLabel* attachTo (juce::Component& target, const juce::String& text);

    JLabel (juce::Component& target, const juce::String& text);
    ~JLabel() override;

    /** Places the label under the target: same x and width, 3 pixels below
        its bottom, 12 pixels high.
    */
    void updatePosition();

    const juce::String& getText() const noexcept   { return text; }

    void paint (juce::Graphics&) override;

private:
    void followParent();

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    juce::Component* target;
    const juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JLabel)
};
