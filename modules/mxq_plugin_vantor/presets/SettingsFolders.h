#pragma once

namespace mxq
{

/** The current user's settings folder, "Havrel/Zoli" inside the user's
    configuration folder ($XDG_CONFIG_HOME when it is an absolute path, else
    ~/.config). It is created when missing; a folder that cannot be created is
    returned all the same, and later work in it fails on its own terms. */
juce::File getUserSettingsFolder();

/** The machine-wide settings folder, "Havrel/Zoli" inside a system data
    folder: the first folder of $XDG_DATA_DIRS (default "/usr/local/share:/usr/share")
    that holds "Havrel/Zoli", else the last one, where distribution packages
    install. It is never created and may not exist. */
juce::File getFactorySettingsFolder();

} // namespace mxq
