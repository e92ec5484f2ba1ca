#pragma once

// A top-level window that follows its screen's scale while it is shown. Qt 6.4's Wayland
// windows keep the device pixel ratio they were made with: a window's buffer scale changes
// when its surface enters another output, never when its own output's scale changes, so the
// compositor stretches the old buffer and every size the window derives from its ratio stays
// the old one. When the screen's ratio no longer equals the window's, the window's platform
// window is made again, which takes the screen's ratio, and shown as it was: every widget
// paints afresh at the new ratio. The screen's ratio is read when Qt tells of a change to the
// screen (sway's layout shrinks or grows with the scale) and, on Wayland, four times a second,
// because a compositor that keeps its layout in device pixels (mutter) changes the scale alone,
// and Qt 6.4 then tells no one. Elsewhere (X11) a window's ratio is its screen's, and nothing
// is done.
//
// Offers: AfxFollowScreenScale(pTopLevel), as often as wanted for one window; what it sets up
// goes with the window.
// Leaves out:
// - a window that is hidden or minimised, or while a modal window or a pop-up menu is open or
//   a mouse button is held, waits until it is none of these;
// - where Qt gives the old ratio again once the window is made again, it is left so until the
//   screen's ratio changes again: a change never repeats itself;
// - the compositor places the window made again as it places a new one.

class QWidget;

void AfxFollowScreenScale(QWidget *pTopLevel);
