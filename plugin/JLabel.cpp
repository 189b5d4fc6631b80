#include "JLabel.h"

const juce::Identifier JLabel::propertyKey { "_label_object" };

JLabel* JLabel::attachTo (juce::Component& target, const juce::String& text)
{
    auto* label = new JLabel (target, text);

    // From here on the property is the label's only owner.
    target.getProperties().set (propertyKey, juce::var (label));
    return label;
}

JLabel::JLabel (juce::Component& targetToFollow, const juce::String& captionText)
    : target (&targetToFollow), text (captionText)
{
    target->addComponentListener (this);
    followParent();
    updatePosition();
    setVisible (target->isVisible());
}

JLabel::~JLabel()
{
    if (target != nullptr)
        target->removeComponentListener (this);
}

void JLabel::updatePosition()
{
    if (target == nullptr)
        return;

    const auto bounds = target->getBounds();
    setBounds (bounds.withHeight (12).withY (bounds.getBottom() + 3));
}

void JLabel::paint (juce::Graphics& g)
{
    g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold", (float) getHeight()));
    g.setColour (juce::Colour::greyLevel (0.8f));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
}

void JLabel::followParent()
{
    if (target == nullptr)
        return;

    if (auto* parent = target->getParentComponent())
    {
        parent->addAndMakeVisible (this);
        updatePosition();
        setVisible (target->isVisible());
    }
    else if (auto* oldParent = getParentComponent())
    {
        // A caption left in the old parent would go on showing there, under
        // nothing, until the target came back.
        oldParent->removeChildComponent (this);
    }
}

void JLabel::componentMovedOrResized (juce::Component&, bool, bool)
{
    updatePosition();
}

void JLabel::componentVisibilityChanged (juce::Component&)
{
    if (target != nullptr)
        setVisible (target->isVisible());
}

void JLabel::componentParentHierarchyChanged (juce::Component&)
{
    followParent();
}

void JLabel::componentBeingDeleted (juce::Component&)
{
    // The target's listener list goes with it; the label itself goes a moment
    // later, when the target's properties are destroyed.
    target = nullptr;
}
