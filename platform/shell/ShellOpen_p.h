#pragma once

// What only the shell room and its tests read of the hand-over's progress: counts of steps that
// change nothing anyone sees, so that a test of "nothing comes" can wait until the step that
// would have brought it has run, instead of for a time.

// The ticks this process's servers have run while openings waited for a modal loop to end:
// each tick looked, and opened what waits only if the loop had gone.
int AfxShellOpenWaitTicks();
// The connection attempts this process's hand-overs made that met a full backlog, each then
// tried again until the deadline.
int AfxShellOpenFullBacklogTries();
