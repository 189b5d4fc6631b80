/*
 * Keeps a start and end time with an active flag. Each setter ignores non-finite times and
 * collapses an inactive selection onto the new time. The controller's listeners hear only of real
 * changes.
 */
namespace mxq
{

void DataViewSelection::setStart (double t)
{
    if (! std::isfinite (t) || (active && start == t))
        return;

    start = t;

    if (! active)
        end = t;

    active = true;
    sendSelectionChanged();
}

void DataViewSelection::setEnd (double t)
{
    if (! std::isfinite (t) || (active && end == t))
        return;

    end = t;

    if (! active)
        start = t;

    active = true;
    sendSelectionChanged();
}

void DataViewSelection::clear()
{
    if (! active)
        return;

    active = false;
    sendSelectionChanged();
}

void DataViewSelection::sendSelectionChanged()
{
    listeners.call ([] (DataViewController::Listener& l) { l.selectionChanged(); });
}

} // namespace mxq
