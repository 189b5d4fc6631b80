#pragma once

namespace mxq
{

/** The preset manager: a folder tree of a target's preset library on the
    left, the presets of the chosen folder on the right, context menus with
    file operations on every entry, drops onto folders and loading by
    double-click.

    It sets no size of its own; its owner sizes it. The target and the router
    must outlive it. It is its own drag container, so that list rows and tree
    folders can be dragged onto folders to move them.
*/
class ConfigurationManagerView : public juce::Component,
                                 public juce::DragAndDropContainer
{
public:
    class Pimpl;

    ConfigurationManagerView (ConfigurationTarget& target, MessageRouterProxy& router);
    ~ConfigurationManagerView() override;

    void resized() override;

    /** Where "Show in Explorer" sends files; the desktop's own unless set.
        Not owned; must outlive the view. */
    void setDesktopOpener (DesktopOpener& opener);

    /** Shows a context menu and later gives the chosen item id (0 when
        dismissed) to the function. */
    using MenuPresenter = std::function<void (const juce::PopupMenu&, std::function<void (int)>)>;

    /** Replaces how context menus are shown (normally asynchronously at the
        mouse position). */
    void setMenuPresenter (MenuPresenter presenter);

    Pimpl& getPimpl() noexcept   { return *pimpl; }

private:
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfigurationManagerView)
};

} // namespace mxq
