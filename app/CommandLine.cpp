#include "app/CommandLine.h"

#include "app/OutputFile.h"
#include "app/PictureOptions.h"
#include "codegen/MaterialCode.h"
#include "codegen/MaterialExport.h"
#include "codegen/MaterialReader.h"
#include "codegen/PreviewShader.h"
#include "materials/MaterialTable.h"
#include "materials/PresetValues.h"
#include "platform/core/Resource.h"
#include "platform/offscreen/Picture.h"
#include "render/MaterialRenderer.h"
#include "render/PresetSheet.h"
#include "res/resource.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// %d %d: the default picture size.
const char kUsage[] =
    "Usage: velto [FILE]\n"
    "       velto --print FILE\n"
    "       velto --list | --code NAME | --help | --version\n"
    "       velto --export c|glsl|mtl|json NAME\n"
    "       velto --export vert|frag NAME [--glsl 120|330|300es]\n"
    "       velto --render NAME -o FILE.png [PICTURE OPTIONS]\n"
    "       velto --sheet FILE.png [PICTURE OPTIONS]\n"
    "\n"
    "Edits OpenGL materials and shows the C code that applies them.\n"
    "\n"
    "  FILE         a document to open in the editor\n"
    "  --print FILE\n"
    "               print the document on the default printer, then end\n"
    "  --list       print the names of the 28 predefined materials, one a line\n"
    "  --code NAME  print the C code of a predefined material, given by its name\n"
    "               (any case) or its index 0..27\n"
    "  --help       print this text\n"
    "  --version    print the version\n"
    "\n"
    "Without a display:\n"
    "  --export FORMAT NAME\n"
    "               print a predefined material as c (what --code prints), glsl\n"
    "               (constants), mtl (a Wavefront material) or json\n"
    "  --export vert|frag NAME [--glsl 120|330|300es]\n"
    "               print the vertex or fragment shader that lights a mesh as the\n"
    "               preview does, the material its defaults (GLSL 330 core)\n"
    "  --render NAME -o FILE.png\n"
    "               draw a predefined material as the editor's preview shows it\n"
    "  --sheet FILE.png\n"
    "               draw all 28 predefined materials with their names, 7 by 4\n"
    "  --from FILE  in place of NAME: the material of FILE (- for standard input),\n"
    "               as the code box's C text, the JSON export or a Wavefront .mtl\n"
    "\n"
    "Picture options:\n"
    "  --shape sphere|box|surface      the test object (sphere)\n"
    "  --shading smooth|flat           (smooth)\n"
    "  --background black|gray|white   (gray)\n"
    "  --pipeline fixed|shader         OpenGL 1.1, or the exported shaders (fixed)\n"
    "  --size WxH    each scene picture in pixels, 1..8192 a side (%dx%d, the\n"
    "                editor's preview); a whole sheet stays within 8192x8192\n"
    "  --angles X,Y  the object turned X degrees about x, then Y about y (0,0)\n";

constexpr int kMaxSide = kMaxPictureSide;
constexpr int kUsageError = 2;
constexpr int kRunError = 1;

// Prints the one line of a failed request and gives its exit code. The message quotes the
// user's arguments: a line end or a terminal control in one is shown as \xNN, so that the
// message stays one line and cannot drive the terminal.
bool refuse(int &nExitCode, const std::string &strMessage, int nCode = kUsageError)
{
    std::string strLine;
    for (const char ch : strMessage) {
        const auto nByte = static_cast<unsigned char>(ch);
        if (nByte < 0x20 || nByte == 0x7f) {
            char szEscape[8];
            std::snprintf(szEscape, sizeof(szEscape), "\\x%02x", nByte);
            strLine += szEscape;
        } else {
            strLine += ch;
        }
    }
    std::fprintf(stderr, "velto: %s\n", strLine.c_str());
    nExitCode = nCode;
    return true;
}

// Writes a request's whole answer on stdout and flushes it there: stdout on a full disk, a
// closed descriptor or a broken pipe (with SIGPIPE ignored) ends the request with one line
// and 1, not a silent success.
bool answer(int &nExitCode, const std::string &strText)
{
    errno = 0;
    if (std::fwrite(strText.data(), 1, strText.size(), stdout) == strText.size()
        && std::fflush(stdout) == 0) {
        return true;
    }
    const int nError = errno;
    return refuse(nExitCode,
                  std::string("cannot write to standard output: ")
                      + (nError ? std::strerror(nError) : "the write failed"),
                  kRunError);
}

std::string unknownMaterial(const char *pszName)
{
    return "unknown material '" + std::string(pszName) + "' (velto --list shows the names)";
}

std::string withLineFeeds(const CString &strText)
{
    std::string strOut;
    for (const char *p = strText; *p; ++p) {
        if (*p != '\r')
            strOut += *p;
    }
    return strOut;
}

// The fragment the code box shows for values, with LF line ends.
std::string materialCode(const MaterialValues &values)
{
    return withLineFeeds(MakeMaterialCode(MakeCodeInput(values))) + '\n';
}

// A request's material: preset pszName, or the material read from pszFrom. What the
// material cannot hold is named in one line on stderr; a refusal exits with 2.
bool requestedMaterial(const char *pszName, const char *pszFrom, MaterialValues &values,
                       std::string &strName, int &nExitCode)
{
    if (!pszFrom && std::strcmp(pszName, "--from") == 0) {
        refuse(nExitCode, "--from needs a file, or - for standard input");
        return false;
    }
    if (!pszFrom) {
        const int nIndex = FindPreset(pszName);
        if (nIndex < 0) {
            refuse(nExitCode, unknownMaterial(pszName));
            return false;
        }
        values = GetPresetValues(nIndex);
        strName = static_cast<const char *>(g_materialNames[nIndex]);
        return true;
    }
    MaterialReading reading;
    std::string strError;
    if (!ReadMaterialFile(pszFrom, reading, strError)) {
        refuse(nExitCode, strError);
        return false;
    }
    if (!reading.strLeftOut.empty()) {
        // Printed as a refusal is, one escaped line; the request goes on.
        int nIgnored = 0;
        refuse(nIgnored, std::string(std::strcmp(pszFrom, "-") == 0 ? "stdin" : pszFrom)
                             + ": left out what the material cannot hold: " + reading.strLeftOut);
    }
    values = reading.values;
    strName = reading.strName;
    return true;
}

// Index of pszText in the null-terminated list, or -1.
int choiceIndex(const char *pszText, const char *const *ppszChoices)
{
    for (int i = 0; ppszChoices[i]; ++i) {
        if (std::strcmp(pszText, ppszChoices[i]) == 0)
            return i;
    }
    return -1;
}

struct PictureRequest
{
    RenderOptions options;
    const char *pszName = nullptr;   // --render's material
    const char *pszFrom = nullptr;   // or --from's file
    const char *pszOutput = nullptr; // -o, or --sheet's file
};

// Reads the picture options and the positional argument from argv[2] on; returns false
// after refusing.
bool parsePictureRequest(int argc, char **argv, bool bSheet, PictureRequest &request,
                         int &nExitCode)
{
    static const char *const kShapes[] = { "sphere", "box", "surface", nullptr };
    static const char *const kShadings[] = { "flat", "smooth", nullptr };
    static const char *const kBackgrounds[] = { "black", "gray", "white", nullptr };
    static const char *const kPipelines[] = { "fixed", "shader", nullptr };

    const std::string strMode = argv[1];
    GetEditorPreviewSize(request.options.cx, request.options.cy);
    const char *pszPositional = nullptr;
    std::string strSeen = " ";
    for (int i = 2; i < argc; ++i) {
        const std::string strArg = argv[i];
        const bool bOption = strArg.size() > 1 && strArg[0] == '-';
        if (!bOption) {
            if (pszPositional) {
                refuse(nExitCode, strMode + " takes one " + (bSheet ? "file" : "material")
                                      + " (velto --help shows the options)");
                return false;
            }
            pszPositional = argv[i];
            continue;
        }
        const bool bKnown = strArg == "--shape" || strArg == "--shading"
                            || strArg == "--background" || strArg == "--size" || strArg == "--pipeline"
                            || strArg == "--angles"
                            || (!bSheet && (strArg == "-o" || strArg == "--from"));
        if (!bKnown) {
            refuse(nExitCode, "unknown option '" + strArg + "' for " + strMode
                                  + " (velto --help shows the options)");
            return false;
        }
        if (i + 1 >= argc) {
            refuse(nExitCode, strArg + " needs a value (velto --help shows the options)");
            return false;
        }
        if (strSeen.find(" " + strArg + " ") != std::string::npos) {
            refuse(nExitCode, strArg + " is given twice");
            return false;
        }
        strSeen += strArg + " ";
        const char *pszValue = argv[++i];
        const std::string strValue = pszValue;

        if (strArg == "-o") {
            request.pszOutput = pszValue;
        } else if (strArg == "--from") {
            request.pszFrom = pszValue;
        } else if (strArg == "--shape") {
            request.options.settings.nShape = choiceIndex(pszValue, kShapes);
            if (request.options.settings.nShape < 0) {
                refuse(nExitCode, "unknown shape '" + strValue + "' (sphere, box or surface)");
                return false;
            }
        } else if (strArg == "--shading") {
            request.options.settings.bSmooth = choiceIndex(pszValue, kShadings);
            if (request.options.settings.bSmooth < 0) {
                refuse(nExitCode, "unknown shading '" + strValue + "' (smooth or flat)");
                return false;
            }
        } else if (strArg == "--background") {
            request.options.settings.nBackground = choiceIndex(pszValue, kBackgrounds);
            if (request.options.settings.nBackground < 0) {
                refuse(nExitCode, "unknown background '" + strValue + "' (black, gray or white)");
                return false;
            }
        } else if (strArg == "--pipeline") {
            const int nPipeline = choiceIndex(pszValue, kPipelines);
            if (nPipeline < 0) {
                refuse(nExitCode, "unknown pipeline '" + strValue + "' (fixed or shader)");
                return false;
            }
            request.options.ePipeline = nPipeline ? RenderPipeline::Shader : RenderPipeline::Fixed;
        } else if (strArg == "--size") {
            std::string strRefusal;
            if (!ReadSizeOption(strValue, request.options.cx, request.options.cy, strRefusal)) {
                refuse(nExitCode, strRefusal);
                return false;
            }
        } else {
            std::string strRefusal;
            if (!ReadAnglesOption(strValue, request.options.fAngleX, request.options.fAngleY,
                                  strRefusal)) {
                refuse(nExitCode, strRefusal);
                return false;
            }
        }
    }

    if (bSheet) {
        request.pszOutput = pszPositional;
        if (!request.pszOutput) {
            refuse(nExitCode, "--sheet needs a file to write (velto --help shows the options)");
            return false;
        }
        const CPresetSheet sheet(request.options.cx, request.options.cy);
        if (sheet.GetWidth() > kMaxSide || sheet.GetHeight() > kMaxSide) {
            refuse(nExitCode, "--size " + std::to_string(request.options.cx) + "x"
                                  + std::to_string(request.options.cy) + " makes a sheet of "
                                  + std::to_string(sheet.GetWidth()) + "x"
                                  + std::to_string(sheet.GetHeight()) + ", above 8192x8192");
            return false;
        }
        return true;
    }
    request.pszName = pszPositional;
    if (!request.pszName == !request.pszFrom) {
        refuse(nExitCode, std::string("--render needs ") + (request.pszFrom ? "only " : "")
                              + "a material or --from FILE (velto --list shows the names)");
        return false;
    }
    if (!request.pszOutput) {
        refuse(nExitCode, "--render needs -o FILE.png");
        return false;
    }
    return true;
}

bool handlePicture(int argc, char **argv, bool bSheet, int &nExitCode)
{
    PictureRequest request;
    if (!parsePictureRequest(argc, argv, bSheet, request, nExitCode))
        return true;
    MaterialValues values = {};
    std::string strName;
    if (!bSheet && !requestedMaterial(request.pszName, request.pszFrom, values, strName, nExitCode))
        return true;

    CPicture picture;
    CString strError;
    const bool bDrawn = bSheet ? RenderPresetSheet(request.options, picture, strError)
                               : RenderMaterial(values, request.options, picture, strError);
    if (!bDrawn)
        return refuse(nExitCode, static_cast<const char *>(strError), kRunError);
    // Under a file size limit the write then fails with EFBIG and the temporary file is
    // removed, where the signal would end the process and leave it behind.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string strBytes;
    if (!picture.EncodePng(strBytes))
        return refuse(nExitCode, "no memory to encode the picture", kRunError);
    // "-" is stdout, as for most tools; a file of that name is "./-".
    if (std::strcmp(request.pszOutput, "-") == 0)
        return answer(nExitCode, strBytes);
    std::string strReason;
    if (!WriteOutputFile(request.pszOutput, strBytes, strReason))
        return refuse(nExitCode, "cannot write '" + std::string(request.pszOutput) + "': " + strReason, kRunError);
    return true;
}

bool handleExport(int argc, char **argv, int &nExitCode)
{
    static const char *const kFormats[] = { "c", "glsl", "mtl", "json", "vert", "frag", nullptr };
    static const char *const kVersions[] = { "120", "330", "300es", nullptr };
    static const GlslVersion kGlslVersions[] = { GlslVersion::Glsl120, GlslVersion::Glsl330,
                                                 GlslVersion::Glsl300es };
    const int nFormat = argc > 2 ? choiceIndex(argv[2], kFormats) : 0;
    if (nFormat < 0) {
        return refuse(nExitCode, "unknown format '" + std::string(argv[2])
                                     + "' (c, glsl, mtl, json, vert or frag)");
    }
    const bool bShader = nFormat >= 4;
    const char *pszMaterial = nullptr;
    const char *pszFrom = nullptr;
    int nMaterials = 0;
    int nVersion = -1;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--from") == 0 && i + 1 < argc) {
            pszFrom = argv[++i];
            ++nMaterials;
            continue;
        }
        if (std::strcmp(argv[i], "--glsl") != 0) {
            pszMaterial = argv[i];
            ++nMaterials;
            continue;
        }
        if (!bShader)
            return refuse(nExitCode, "--glsl is for --export vert and frag");
        if (nVersion >= 0)
            return refuse(nExitCode, "--glsl is given twice");
        if (i + 1 >= argc)
            return refuse(nExitCode, "--glsl needs a version (120, 330 or 300es)");
        nVersion = choiceIndex(argv[++i], kVersions);
        if (nVersion < 0) {
            return refuse(nExitCode, "unknown GLSL version '" + std::string(argv[i])
                                         + "' (120, 330 or 300es)");
        }
    }
    if (nMaterials != 1) {
        return refuse(nExitCode, "--export takes a format (c, glsl, mtl, json, vert or frag) and a "
                                 "material or --from FILE (velto --list shows the names)");
    }
    MaterialValues values = {};
    std::string strName;
    if (!requestedMaterial(pszMaterial, pszFrom, values, strName, nExitCode))
        return true;

    const MaterialCodeInput input = MakeCodeInput(values);
    const char *pszName = strName.c_str();
    switch (nFormat) {
    case 0:
        return answer(nExitCode, materialCode(values));
    case 1:
        return answer(nExitCode, static_cast<const char *>(MakeMaterialGlsl(input, pszName)));
    case 2:
        return answer(nExitCode, static_cast<const char *>(MakeMaterialMtl(input, pszName)));
    case 3:
        return answer(nExitCode, static_cast<const char *>(MakeMaterialJson(input, pszName)));
    default:
        return answer(nExitCode,
                      static_cast<const char *>(MakePreviewShader(
                          nFormat == 4 ? ShaderStage::Vertex : ShaderStage::Fragment,
                          kGlslVersions[nVersion < 0 ? 1 : nVersion], input, pszName)));
    }
}

} // namespace

bool HandleCommandLine(int argc, char **argv, int &nExitCode)
{
    nExitCode = 0;
    if (argc < 2)
        return false;

    const std::string strOption = argv[1];
    const bool bHelp = strOption == "--help" || strOption == "-h";
    if ((bHelp || strOption == "--version" || strOption == "--list") && argc > 2)
        return refuse(nExitCode, strOption + " takes no argument (velto --help shows the options)");
    if (bHelp) {
        int cx = 0;
        int cy = 0;
        GetEditorPreviewSize(cx, cy);
        std::vector<char> usage(sizeof(kUsage) + 32);
        std::snprintf(usage.data(), usage.size(), kUsage, cx, cy);
        return answer(nExitCode, usage.data());
    }
    if (strOption == "--version") {
        const WORD *pVersion = AfxVersionInfo().fileVersion;
        char szVersion[64];
        std::snprintf(szVersion, sizeof(szVersion), "velto %u.%u.%u.%u\n", pVersion[0], pVersion[1],
                      pVersion[2], pVersion[3]);
        return answer(nExitCode, szVersion);
    }
    if (strOption == "--list") {
        std::string strNames;
        for (const CString &strName : g_materialNames)
            strNames += std::string(strName) + '\n';
        return answer(nExitCode, strNames);
    }
    if (strOption == "--code") {
        const bool bFrom = argc == 4 && std::strcmp(argv[2], "--from") == 0;
        if (argc != 3 && !bFrom)
            return refuse(nExitCode, "--code takes one material name or index, or --from FILE "
                                     "(velto --list shows the names)");
        MaterialValues values = {};
        std::string strName;
        if (!requestedMaterial(argv[2], bFrom ? argv[3] : nullptr, values, strName, nExitCode))
            return true;
        return answer(nExitCode, materialCode(values));
    }
    if (strOption == "--export")
        return handleExport(argc, argv, nExitCode);
    if (strOption == "--render" || strOption == "--sheet")
        return handlePicture(argc, argv, strOption == "--sheet", nExitCode);
    if (strOption == "--print") {
        if (argc != 3)
            return refuse(nExitCode, "--print takes one file (velto --help shows the options)");
        return false;
    }
    if (strOption[0] == '-')
        return refuse(nExitCode, "unknown option '" + strOption + "' (velto --help shows the options)");
    if (argc > 2)
        return refuse(nExitCode, "only one file can be opened (velto --help shows the options)");
    return false;
}
