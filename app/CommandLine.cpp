#include "app/CommandLine.h"

#include "codegen/MaterialCode.h"
#include "codegen/MaterialExport.h"
#include "codegen/MaterialReader.h"
#include "materials/MaterialTable.h"
#include "materials/PresetValues.h"
#include "platform/NumberText.h"
#include "platform/Resource.h"
#include "platform/Picture.h"
#include "render/MaterialRenderer.h"
#include "render/PresetSheet.h"
#include "res/resource.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// %d %d: the default picture size.
const char kUsage[] =
    "Usage: velto [FILE]\n"
    "       velto --print FILE\n"
    "       velto --list | --code NAME | --help | --version\n"
    "       velto --export c|glsl|mtl|json NAME\n"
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
    "  --size WxH    each scene picture in pixels, 1..8192 a side (%dx%d, the\n"
    "                editor's preview); a whole sheet stays within 8192x8192\n"
    "  --angles X,Y  the object turned X degrees about x, then Y about y (0,0)\n";

constexpr int kMaxSide = 8192;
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

// A side of --size in plain digits: the number, 0 for a malformed text, -1 outside 1..8192.
int parseSide(const std::string &strText)
{
    if (strText.empty() || strText.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    long nValue = 0;
    for (char ch : strText) {
        nValue = nValue * 10 + (ch - '0');
        if (nValue > kMaxSide)
            return -1;
    }
    return nValue == 0 ? -1 : static_cast<int>(nValue);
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
                            || strArg == "--background" || strArg == "--size"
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
        } else if (strArg == "--size") {
            const size_t nX = strValue.find('x');
            const int cx = nX == std::string::npos ? 0 : parseSide(strValue.substr(0, nX));
            const int cy = nX == std::string::npos ? 0 : parseSide(strValue.substr(nX + 1));
            if (cx == 0 || cy == 0) {
                refuse(nExitCode, "--size takes WxH in pixels, such as 286x293, not '" + strValue + "'");
                return false;
            }
            if (cx < 0 || cy < 0) {
                refuse(nExitCode, "--size " + strValue + " is out of range: each side is 1..8192");
                return false;
            }
            request.options.cx = cx;
            request.options.cy = cy;
        } else {
            const size_t nComma = strValue.find(',');
            float fAngleX = 0.0f;
            float fAngleY = 0.0f;
            if (nComma == std::string::npos
                || !AfxTextToFloat(strValue.substr(0, nComma).c_str(), fAngleX)
                || !AfxTextToFloat(strValue.substr(nComma + 1).c_str(), fAngleY)) {
                refuse(nExitCode, "--angles takes X,Y in degrees, such as 30,-45, not '" + strValue + "'");
                return false;
            }
            request.options.fAngleX = fAngleX;
            request.options.fAngleY = fAngleY;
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
    if (!bDrawn || !picture.SaveAsPng(request.pszOutput, strError))
        return refuse(nExitCode, static_cast<const char *>(strError), kRunError);
    return true;
}

bool handleExport(int argc, char **argv, int &nExitCode)
{
    static const char *const kFormats[] = { "c", "glsl", "mtl", "json", nullptr };
    const bool bFrom = argc == 5 && std::strcmp(argv[3], "--from") == 0;
    if (argc != 4 && !bFrom) {
        return refuse(nExitCode, "--export takes a format (c, glsl, mtl or json) and a material "
                                 "or --from FILE (velto --list shows the names)");
    }
    const int nFormat = choiceIndex(argv[2], kFormats);
    if (nFormat < 0) {
        return refuse(nExitCode,
                      "unknown format '" + std::string(argv[2]) + "' (c, glsl, mtl or json)");
    }
    MaterialValues values = {};
    std::string strName;
    if (!requestedMaterial(argv[3], bFrom ? argv[4] : nullptr, values, strName, nExitCode))
        return true;

    const MaterialCodeInput input = MakeCodeInput(values);
    const char *pszName = strName.c_str();
    switch (nFormat) {
    case 0:
        std::fputs(materialCode(values).c_str(), stdout);
        break;
    case 1:
        std::fputs(MakeMaterialGlsl(input, pszName), stdout);
        break;
    case 2:
        std::fputs(MakeMaterialMtl(input, pszName), stdout);
        break;
    default:
        std::fputs(MakeMaterialJson(input, pszName), stdout);
        break;
    }
    return true;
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
        std::printf(kUsage, cx, cy);
        return true;
    }
    if (strOption == "--version") {
        const WORD *pVersion = AfxVersionInfo().fileVersion;
        std::printf("velto %u.%u.%u.%u\n", pVersion[0], pVersion[1], pVersion[2], pVersion[3]);
        return true;
    }
    if (strOption == "--list") {
        for (const CString &strName : g_materialNames)
            std::puts(strName);
        return true;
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
        std::fputs(materialCode(values).c_str(), stdout);
        return true;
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
