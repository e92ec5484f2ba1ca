#pragma once

// CMaterialSource: what the preview asks of the main window's active view at every frame,
// the material being edited. The form view answers.

#include "preview/Scene.h"

class CMaterialSource
{
public:
    virtual ~CMaterialSource() = default;
    virtual Material GetPreviewMaterial() const = 0;
};
