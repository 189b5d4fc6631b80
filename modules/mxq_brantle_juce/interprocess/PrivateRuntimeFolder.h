#pragma once

namespace mxq
{

/** A folder that only this user can enter, for the sockets and lock files
    that this user's processes share: "mxq" in $XDG_RUNTIME_DIR when that is
    set and absolute, otherwise "mxq-<uid>" in the temporary folder. It is
    created with mode 0700 when missing. A folder that is a link, belongs to
    someone else or that others can enter is never used: the result is then
    an invalid File.
*/
juce::File getPrivateRuntimeFolder();

/** A child folder of the private runtime folder, made as private as its
    parent; an invalid File when it cannot be had safely.
*/
juce::File getPrivateRuntimeFolder (const juce::String& childName);

} // namespace mxq
