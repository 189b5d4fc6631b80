/*
 * The default opener returns false for a malformed URL without trying the browser, and hands files
 * to JUCE to reveal.
 */
namespace mxq
{

bool DesktopOpener::openWebPage (const juce::URL& address)
{
    return address.isWellFormed() && address.launchInDefaultBrowser();
}

void DesktopOpener::revealFile (const juce::File& file)
{
    file.revealToUser();
}

DesktopOpener& DesktopOpener::getDefault()
{
    static DesktopOpener opener;
    return opener;
}

} // namespace mxq
