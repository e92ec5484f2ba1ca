#pragma once

// The menu numbers the tests reach the editor by, as the editor's rules give them. The tests
// write them here rather than read res/MenuIds.h: a number changed there by mistake fails
// them, and a change there recompiles no test.

// The display menu, opened on the preview.
inline constexpr int kDisplayMenu = 131;
// The main menu's Material > "Select predefined...", handled by the form.
inline constexpr int kSelectPredefined = 32775;
