/*
 * Holds one material in file-level state between SetStartupMaterial and the first
 * ApplyStartupMaterial after it.
 */
#include "app/StartupMaterial.h"

#include "app/MainFrame.h"
#include "form/VeltoView.h"

namespace {

bool g_bStartupMaterial = false;
Material g_startupMaterial;

} // namespace

void SetStartupMaterial(const Material &material)
{
    g_startupMaterial = material;
    g_bStartupMaterial = true;
}

void ApplyStartupMaterial(CWnd *pMainWnd)
{
    if (!g_bStartupMaterial)
        return;
    // Cleared before the casts, so the material is dropped even when no form is found.
    g_bStartupMaterial = false;
    auto *pFrame = dynamic_cast<CMainFrame *>(pMainWnd);
    auto *pView = pFrame ? dynamic_cast<CVeltoView *>(pFrame->GetActiveView()) : nullptr;
    if (!pView)
        return;
    pView->ApplyMaterial(g_startupMaterial);
    pView->UpdateData(FALSE);
    pView->Refresh();
}
