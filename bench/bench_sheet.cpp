// What a cell of the preset sheet costs beside a bare frame of the same size in the same
// off-screen context: the cell adds reading the frame back, copying it into the sheet, its
// frame and its name. Prints "sheet cell/bare ratio R"; the bound is 1.15.
// The bare frame is mostly the driver's rasteriser threads, one per core, waking for a few
// dozen tiles and meeting again: it moves with other work on the machine far more than the
// cell's own copying does, so only ratios from one run compare, and only over several runs.
// Beside it, a frame of the shader pipeline (the exported GLSL pair in a core-profile context)
// against the bare fixed-function frame of the same size: "shader/fixed ratio R".

#include "bench/Bound.h"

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

// The middle half of values, as "from A to B".
void printSpread(const char *pszWhat, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    if (!values.empty())
        std::printf("%s from %.2f to %.2f in the middle half of the rounds\n", pszWhat,
                    values[values.size() / 4], values[values.size() * 3 / 4]);
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One frame per preset, each waited for, in milliseconds a frame. The context is made
// current and idle before the clock starts, so that the first frame pays for no switch from
// the other renderer and no work left over from before.
double timeBareFrames(CMaterialRenderer &renderer, const RenderOptions &options)
{
    renderer.Finish();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kMaterialCount; ++i) {
        renderer.DrawFrame(GetPresetMaterial(i), options);
        renderer.Finish();
    }
    return millisecondsSince(start) / kMaterialCount;
}

// The whole sheet, from its picture's memory to the last name, in milliseconds a cell; a
// negative figure when it fails.
double timeSheetCells(const CPresetSheet &sheet, CMaterialRenderer &renderer,
                      const RenderOptions &options, CString &strError)
{
    renderer.Finish();
    CPicture picture;
    const Clock::time_point start = Clock::now();
    if (!sheet.Draw(renderer, options, picture, strError))
        return -1.0;
    return millisecondsSince(start) / kMaterialCount;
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

    // Rounds taken in turn, each as many frames as the sheet has cells, so that a machine
    // shared with other work slows both alike; which of the two goes first alternates. The
    // ratio is the median of each round's own, whose bare frames and cells were measured
    // within a tenth of a second of each other, not a ratio of two medians that may come
    // from rounds under different loads. A first round, not counted, warms up the caches and
    // the font.
    constexpr int kRounds = 21;
    std::vector<double> bares;
    std::vector<double> cells;
    std::vector<double> cellRatios;
    std::vector<double> shaders;
    std::vector<double> shaderRatios;
    for (int nRound = 0; nRound <= kRounds; ++nRound) {
        double dBare = 0.0;
        double dCell = 0.0;
        if (nRound % 2 == 0) {
            dBare = timeBareFrames(renderer, options);
            dCell = timeSheetCells(sheet, renderer, options, strError);
        } else {
            dCell = timeSheetCells(sheet, renderer, options, strError);
            dBare = timeBareFrames(renderer, options);
        }
        if (dCell < 0.0) {
            std::fprintf(stderr, "bench_sheet: %s\n", static_cast<const char *>(strError));
            return 1;
        }
        const double dShader = timeBareFrames(shaderRenderer, options);
        if (nRound == 0)
            continue;
        bares.push_back(dBare);
        cells.push_back(dCell);
        shaders.push_back(dShader);
        cellRatios.push_back(dCell / dBare);
        shaderRatios.push_back(dShader / dBare);
    }

    std::printf("frames of %dx%d, median of %d rounds of %d\n", options.cx, options.cy, kRounds,
                kMaterialCount);
    std::printf("bare frame %.3f ms\n", median(bares));
    std::printf("sheet cell %.3f ms\n", median(cells));
    PrintFigure("sheet cell/bare ratio", median(cellRatios), 1.15);
    printSpread("sheet cell/bare", cellRatios);
    std::printf("shader frame %.3f ms\n", median(shaders));
    PrintFigure("shader/fixed ratio", median(shaderRatios), 0.0);
    return 0;
}
