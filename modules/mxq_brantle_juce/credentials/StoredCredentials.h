#pragma once

namespace mxq
{

/** A user name and password kept in a file, encrypted with a key from a key
    source. The file is the cipher text of a "credentials" tree with the
    properties "username" and "password".
*/
struct StoredCredentials
{
    StoredCredentials() = default;
    StoredCredentials (const juce::String& name, const juce::File& file,
                       const juce::String& username, const juce::String& password,
                       KeyData* keySource, bool ownsKeySource);
    ~StoredCredentials();

    /** Reads the file into username and password. A missing file changes
        nothing and is no failure; anything else that does not give the two
        values (not a regular file, too large, unreadable, not decrypted, not
        the record that save writes) changes nothing and fails.
    */
    juce::Result load();

    /** Writes username and password to the file. Fails, keeping the old file,
        when there is no key, when the two are too long for load to read back,
        or when the file cannot be written. A file there that load could not
        read is not written over: it is first moved aside, beside it, as
        "<name>.unreadable" ("<name>.2.unreadable" and so on when that name
        is taken), and a warning says where it went.
    */
    juce::Result save();

    juce::String name;
    juce::File file;
    juce::String username;
    juce::String password;
    KeyData* keySource = nullptr;
    bool ownsKeySource = false;

    /** Larger files are no credentials file. */
    static constexpr juce::int64 maxFileBytes = 1024 * 1024;

    JUCE_DECLARE_NON_COPYABLE (StoredCredentials)
};

} // namespace mxq
