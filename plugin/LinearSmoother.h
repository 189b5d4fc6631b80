#pragma once

/** A linear ramp towards a target, one step per sample.

    Each step adds the same increment, the last one included; once the steps
    are used up the value read is the target. The increment's rounding is kept:
    the last step may end a hair away from the target, and a new ramp starts
    from where the steps really got to. (JUCE's own smoother forces its last
    step onto the target instead, which moves both.)
*/
class LinearSmoother
{
public:
    /** Sets the ramp length in samples and ends any ramp in progress: the
        value becomes the target. A length of 0 or less makes every change
        immediate.
    */
    void reset (int numSteps) noexcept
    {
        stepsToTarget = numSteps;
        currentValue = target;
        countdown = 0;
    }

    /** Starts a ramp to a new target; the same target again changes nothing. */
    void setTargetValue (float newTarget) noexcept
    {
        if (newTarget == target)
            return;

        target = newTarget;
        countdown = stepsToTarget;

        if (countdown <= 0)
            currentValue = target;
        else
            step = (target - currentValue) / (float) countdown;
    }

    float getNextValue() noexcept
    {
        if (countdown <= 0)
            return target;

        --countdown;
        currentValue += step;
        return currentValue;
    }

    bool isSmoothing() const noexcept      { return countdown > 0; }
    float getTargetValue() const noexcept  { return target; }

private:
    float currentValue = 0.0f, target = 0.0f, step = 0.0f;
    int countdown = 0, stepsToTarget = 0;
};
