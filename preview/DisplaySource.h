#pragma once

// CDisplaySource: what the preview asks of the application's main window at every frame, its
// display settings. The main frame answers; the preview needs to know no more of it.

#include "preview/Scene.h"

class CDisplaySource
{
public:
    virtual ~CDisplaySource() = default;
    virtual PreviewSettings GetDisplaySettings() const = 0;
};
