#pragma once

// ExpectedDialog: while one lives, a dialog that opens is the test's own to answer, and
// MessageBoxWatcher leaves it alone. The helpers that drive dialogs hold one for as long as
// they drive.

class ExpectedDialog
{
public:
    ExpectedDialog();
    ~ExpectedDialog();
    ExpectedDialog(const ExpectedDialog &) = delete;
    ExpectedDialog &operator=(const ExpectedDialog &) = delete;

    static int liveCount();
};
