#pragma once

namespace mxq
{

// Placeholder until the preset manager lands; replaced by its real header.
class ConfigurationManagerView : public juce::Component
{
public:
    ConfigurationManagerView (ConfigurationTarget&, MessageRouterProxy&) {}
};

} // namespace mxq
