/*
 * Finds the per-user and machine-wide settings folders, each the fixed sub-path in
 * companyAndProduct under a platform base folder. On Linux and BSD both follow the XDG environment
 * variables and keep only absolute paths. Elsewhere the user base comes from JUCE's PropertiesFile
 * defaults and the factory base is fixed for each platform. Only the user folder is created here.
 */
namespace mxq
{

namespace SettingsFoldersHelpers
{
    static constexpr const char* companyAndProduct = "Havrel/Zoli/";

    // Paths in the XDG variables count only when absolute.
    static bool isAbsoluteFolder (const juce::String& path)
    {
        // An empty or relative value, such as "config", fails this test and the fallback folder is
        // used instead.
        return path.startsWithChar ('/');
    }
}

juce::File getUserSettingsFolder()
{
   #if JUCE_LINUX || JUCE_BSD
    // JUCE's own answers miss here: its user application-data folder ignores
    // XDG_CONFIG_HOME, and a PropertiesFile default file without a name is the
    // home folder itself.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto base = SettingsFoldersHelpers::isAbsoluteFolder (configHome)
                          ? juce::File (configHome)
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
   #else
    juce::PropertiesFile::Options options;
    // This field only matters on macOS, where it puts the base under the user's
    // Library/Application Support.
    options.osxLibrarySubFolder = "Application Support";
    const auto base = options.getDefaultFile();
   #endif

    const auto folder = base.getChildFile (SettingsFoldersHelpers::companyAndProduct);
    folder.createDirectory();
    return folder;
}

juce::File getFactorySettingsFolder()
{
   #if JUCE_WINDOWS
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
               .getChildFile (SettingsFoldersHelpers::companyAndProduct);
   #elif JUCE_LINUX || JUCE_BSD
    auto dataDirs = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {});

    if (dataDirs.isEmpty())
        dataDirs = "/usr/local/share:/usr/share";

    juce::Array<juce::File> candidates;

    // Empty and relative entries are dropped, e.g. "/opt/share::data" gives only one candidate.
    for (const auto& path : juce::StringArray::fromTokens (dataDirs, ":", {}))
        if (SettingsFoldersHelpers::isAbsoluteFolder (path))
            candidates.add (juce::File (path).getChildFile (SettingsFoldersHelpers::companyAndProduct));

    if (candidates.isEmpty())
        return juce::File ("/usr/share").getChildFile (SettingsFoldersHelpers::companyAndProduct);

    for (const auto& candidate : candidates)
        if (candidate.isDirectory())
            return candidate;

    // With the default list and neither folder present, this is the one under /usr/share.
    return candidates.getLast();
   #else
    return juce::File ("/Library/Application Support/").getChildFile (SettingsFoldersHelpers::companyAndProduct);
   #endif
}

} // namespace mxq
