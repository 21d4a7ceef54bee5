#pragma once

namespace quillo {

/** What a command does with its page when the engine refuses the input or stops. */
class CommandPage
{
public:
    virtual void focusSource() = 0;
    /// Focuses the folder field unless it takes no input.
    virtual void focusFolder() = 0;
    /// Presses the page's reset button.
    virtual void reset() = 0;

protected:
    ~CommandPage() = default;
};

} // namespace quillo
