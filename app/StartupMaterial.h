#pragma once

// The material that velto --from FILE opens the editor with. The form starts as it always
// does (EMERALD in its initial update); this material is then put into it the way a preset
// chosen in the preset dialog is, before the main window is first shown, so no frame of
// EMERALD reaches the screen. File New afterwards returns to EMERALD, as ever.

#include "materials/Material.h"

class CWnd;

// Keeps material for the start of the application.
void SetStartupMaterial(const Material &material);

// Puts the kept material, if there is one, into the main frame's form: values, controls,
// preview and code text. Once: the material is then forgotten.
void ApplyStartupMaterial(CWnd *pMainWnd);
