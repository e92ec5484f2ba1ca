#pragma once

// Icons of the program's resources, as LoadIconA gives them.
// Offers: icons by number (MAKEINTRESOURCE) from the one module; an icon lives until the process
// ends, as a shared system icon does, so the handle needs no release.
// Leaves out: icons by name, the system's predefined icons (a null module), cursors.

#include "platform/core/Resource.h"

// The icon with its images of every size, or null when hInstance is not the program's module or its
// resources hold no such icon.
HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
