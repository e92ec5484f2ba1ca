// What a cell of the preset sheet costs beside a bare frame of the same size in the same
// off-screen context: the cell adds reading the frame back, copying it into the sheet, its
// frame and its name. Prints "sheet cell/bare ratio R"; the goal is at most 1.5.
// Beside it, a frame of the shader pipeline (the exported GLSL pair in a core-profile context)
// against the bare fixed-function frame of the same size: "shader/fixed ratio R".

#include "materials/MaterialTable.h"
#include "materials/PresetValues.h"
#include "render/PresetSheet.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main()
{
    RenderOptions options;
    GetEditorPreviewSize(options.cx, options.cy);
    CMaterialRenderer renderer;
    CString strError;
    if (!renderer.Create(options.cx, options.cy, strError)) {
        std::fprintf(stderr, "bench_sheet: %s\n", static_cast<const char *>(strError));
        return 1;
    }
    CMaterialRenderer shaderRenderer;
    if (!shaderRenderer.Create(options.cx, options.cy, strError, RenderPipeline::Shader)) {
        std::fprintf(stderr, "bench_sheet: %s\n", static_cast<const char *>(strError));
        return 1;
    }
    const CPresetSheet sheet(options.cx, options.cy);

    // The best of several rounds, each as many frames as the sheet has cells; the first
    // round of each also warms up the caches and the font.
    constexpr int kRounds = 10;
    double dBare = 1e30;
    double dCell = 1e30;
    double dShader = 1e30;
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        const Clock::time_point bareStart = Clock::now();
        for (int i = 0; i < kMaterialCount; ++i) {
            renderer.DrawFrame(GetPresetMaterial(i), options);
            renderer.Finish();
        }
        dBare = std::min(dBare, millisecondsSince(bareStart) / kMaterialCount);

        CPicture picture;
        const Clock::time_point sheetStart = Clock::now();
        if (!sheet.Draw(renderer, options, picture, strError)) {
            std::fprintf(stderr, "bench_sheet: %s\n", static_cast<const char *>(strError));
            return 1;
        }
        dCell = std::min(dCell, millisecondsSince(sheetStart) / kMaterialCount);

        const Clock::time_point shaderStart = Clock::now();
        for (int i = 0; i < kMaterialCount; ++i) {
            shaderRenderer.DrawFrame(GetPresetMaterial(i), options);
            shaderRenderer.Finish();
        }
        dShader = std::min(dShader, millisecondsSince(shaderStart) / kMaterialCount);
    }

    std::printf("frames of %dx%d, best of %d rounds of %d\n", options.cx, options.cy, kRounds,
                kMaterialCount);
    std::printf("bare frame %.3f ms\n", dBare);
    std::printf("sheet cell %.3f ms\n", dCell);
    std::printf("sheet cell/bare ratio %.2f\n", dCell / dBare);
    std::printf("shader frame %.3f ms\n", dShader);
    std::printf("shader/fixed ratio %.2f\n", dShader / dBare);
    return 0;
}
