// What a cell of the preset sheet costs beside a bare frame of the same size in the same
// off-screen context: the cell adds reading the frame back, copying it into the sheet, its
// frame and its name. Prints "sheet cell/bare ratio R"; the goal is at most 1.2.
// Beside it, a frame of the shader pipeline (the exported GLSL pair in a core-profile context)
// against the bare fixed-function frame of the same size: "shader/fixed ratio R".

#include "materials/MaterialTable.h"
#include "materials/PresetValues.h"
#include "render/PresetSheet.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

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

    // The median of rounds taken in turn, each as many frames as the sheet has cells, so that
    // a machine shared with other work slows both alike; a first round, not counted, warms
    // up the caches and the font.
    constexpr int kRounds = 15;
    std::vector<double> bares;
    std::vector<double> cells;
    std::vector<double> shaders;
    for (int nRound = 0; nRound <= kRounds; ++nRound) {
        const Clock::time_point bareStart = Clock::now();
        for (int i = 0; i < kMaterialCount; ++i) {
            renderer.DrawFrame(GetPresetMaterial(i), options);
            renderer.Finish();
        }
        const double dBare = millisecondsSince(bareStart) / kMaterialCount;

        CPicture picture;
        const Clock::time_point sheetStart = Clock::now();
        if (!sheet.Draw(renderer, options, picture, strError)) {
            std::fprintf(stderr, "bench_sheet: %s\n", static_cast<const char *>(strError));
            return 1;
        }
        const double dCell = millisecondsSince(sheetStart) / kMaterialCount;

        const Clock::time_point shaderStart = Clock::now();
        for (int i = 0; i < kMaterialCount; ++i) {
            shaderRenderer.DrawFrame(GetPresetMaterial(i), options);
            shaderRenderer.Finish();
        }
        const double dShader = millisecondsSince(shaderStart) / kMaterialCount;
        if (nRound == 0)
            continue;
        bares.push_back(dBare);
        cells.push_back(dCell);
        shaders.push_back(dShader);
    }
    const double dBare = median(bares);
    const double dCell = median(cells);
    const double dShader = median(shaders);

    std::printf("frames of %dx%d, median of %d rounds of %d\n", options.cx, options.cy, kRounds,
                kMaterialCount);
    std::printf("bare frame %.3f ms\n", dBare);
    std::printf("sheet cell %.3f ms\n", dCell);
    std::printf("sheet cell/bare ratio %.2f\n", dCell / dBare);
    std::printf("shader frame %.3f ms\n", dShader);
    std::printf("shader/fixed ratio %.2f\n", dShader / dBare);
    return 0;
}
