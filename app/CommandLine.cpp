#include "app/CommandLine.h"

#include "app/CommandRequest.h"
#include "app/OutputFile.h"
#include "codegen/MaterialCode.h"
#include "codegen/MaterialExport.h"
#include "codegen/MaterialReader.h"
#include "codegen/PreviewShader.h"
#include "materials/MaterialTable.h"
#include "materials/PresetValues.h"
#include "platform/core/Printf.h"
#include "platform/core/Resource.h"
#include "platform/offscreen/Picture.h"
#include "preview/DisplaySettings.h"
#include "render/MaterialRenderer.h"
#include "render/PresetSheet.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// %d, %d: the preset count and the last index; %d, %d, %d: the count and the sheet's columns
// and rows; %s: the display settings' options; %d %d: the default picture size.
const char kUsage[]
    = "Usage: velto [FILE]\n"
      "       velto --from FILE [--material NAME]\n"
      "       velto --print FILE\n"
      "       velto --list | --code NAME | --help | --version\n"
      "       velto --export c|cfunc|glsl|mtl|json NAME\n"
      "       velto --export vert|frag NAME [--glsl 120|330|300es]\n"
      "       velto --render NAME -o FILE.png [PICTURE OPTIONS]\n"
      "       velto --sheet FILE.png [PICTURE OPTIONS]\n"
      "\n"
      "Edits OpenGL materials and shows the C code that applies them.\n"
      "\n"
      "  FILE         a document to open in the editor\n"
      "  --print FILE\n"
      "               print the document on the default printer, then end\n"
      "  --list       print the names of the %d predefined materials, one a line\n"
      "  --code NAME  print the C code of a predefined material, given by its name\n"
      "               (any case) or its index 0..%d\n"
      "  -h, --help   print this text\n"
      "  --version    print the version\n"
      "\n"
      "Without a display:\n"
      "  --export FORMAT NAME\n"
      "               print a predefined material as c (what --code prints), cfunc\n"
      "               (a C function), glsl (constants), mtl (a Wavefront material)\n"
      "               or json\n"
      "  --export vert|frag NAME [--glsl 120|330|300es]\n"
      "               print the vertex or fragment shader that lights a mesh as the\n"
      "               preview does, the material its defaults (GLSL 330 core)\n"
      "  --render NAME -o FILE.png\n"
      "               draw a predefined material as the editor's preview shows it\n"
      "  --sheet FILE.png\n"
      "               draw all %d predefined materials with their names, %d by %d\n"
      "  --from FILE  in place of NAME: the material of FILE (- for standard input),\n"
      "               as C code, the JSON export or a Wavefront .mtl; alone, open it\n"
      "               in a new editor window\n"
      "  --material NAME\n"
      "               the material of --from's library named NAME (the first)\n"
      "\n"
      "Picture options:\n"
      "%s"
      "  --pipeline fixed|shader         OpenGL 1.1, or the exported shaders (fixed)\n"
      "  --size WxH    each scene picture in pixels, 1..8192 a side (%dx%d, the\n"
      "                editor's preview); a whole sheet stays within 8192x8192\n"
      "  --angles X,Y  the object turned X degrees about x, then Y about y (0,0)\n"
      "\n"
      "--option=value is --option value; -- ends the options. Status 0: done; 1: the\n"
      "work failed; 2: a wrong request.\n";

constexpr int kUsageError = 2;
constexpr int kRunError = 1;
// A text can hold thousands of notes; past these the rest are counted in one line.
constexpr std::size_t kMostNotes = 20;

// Prints the one line of a failed request and gives its exit code. The line quotes the
// user's arguments and a file's names, so it is printed with their control bytes escaped.
bool refuse(int &nExitCode, const std::string &strMessage, int nCode = kUsageError)
{
    AfxPrintErrorLine(strMessage);
    nExitCode = nCode;
    return true;
}

// Writes a request's whole answer on stdout and flushes it there. A reader that closed the
// pipe ends the process by SIGPIPE, left at its default as filters leave it; stdout on a full
// disk, a closed descriptor, or a closed pipe while the caller ignores SIGPIPE end the request
// with one line and 1, not a silent success.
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

std::string withLineFeeds(const CString &strText)
{
    std::string strOut;
    for (const char *p = strText; *p; ++p) {
        if (*p != '\r')
            strOut += *p;
    }
    return strOut;
}

std::string quoted(const std::string &strText) { return "'" + strText + "'"; }

// The names of the library's materials but nSkipped, quoted, joined by ", ".
std::string namesBut(const MaterialLibrary &library, std::size_t nSkipped)
{
    std::string strNames;
    for (std::size_t i = 0; i < library.materials.size(); ++i) {
        if (i == nSkipped)
            continue;
        strNames += (strNames.empty() ? "" : ", ") + quoted(library.materials[i].strName);
    }
    return strNames;
}

// The material of a library that --material names, or the first; nullptr after refusing.
const ReadMaterial *pickMaterial(const MaterialLibrary &library, const CommandRequest &request,
                                 const std::string &strFile, int &nExitCode)
{
    const std::size_t nCount = library.materials.size();
    if (!request.strMaterial) {
        if (nCount > 1) {
            AfxPrintErrorLine(strFile + ": " + std::to_string(nCount)
                              + " materials; this is the first, "
                              + quoted(library.materials.front().strName)
                              + " (--material NAME picks one of " + namesBut(library, 0) + ")");
        }
        return &library.materials.front();
    }
    for (const ReadMaterial &material : library.materials) {
        if (material.strName == *request.strMaterial)
            return &material;
    }
    refuse(nExitCode,
           strFile + ": no material " + quoted(*request.strMaterial) + " (the file holds "
               + namesBut(library, nCount) + ")");
    return nullptr;
}

void sayNotes(const std::string &strFile, const ReadMaterial &material)
{
    for (std::size_t i = 0; i < material.notes.size() && i < kMostNotes; ++i)
        AfxPrintErrorLine(FormatReadNote(strFile.c_str(), material.notes[i]));
    if (material.notes.size() > kMostNotes)
        AfxPrintErrorLine(strFile + ": " + std::to_string(material.notes.size() - kMostNotes)
                          + " more notes");
}

// --from's material: read, picked, its notes said one a line; false after refusing.
bool materialFromFile(const CommandRequest &request, Material &chosen, int &nExitCode)
{
    const std::string &strFrom = *request.strFrom;
    MaterialLibrary library;
    std::string strError;
    if (!ReadMaterialFile(strFrom.c_str(), library, strError) || library.materials.empty()) {
        refuse(nExitCode, strError);
        return false;
    }
    const std::string strFile = strFrom == "-" ? "stdin" : strFrom;
    const ReadMaterial *pMaterial = pickMaterial(library, request, strFile, nExitCode);
    if (!pMaterial)
        return false;
    sayNotes(strFile, *pMaterial);
    chosen = *pMaterial;
    return true;
}

// The request's material: its preset or --from's; false after refusing.
bool requestedMaterial(const CommandRequest &request, Material &chosen, int &nExitCode)
{
    if (request.strFrom)
        return materialFromFile(request, chosen, nExitCode);
    const int nIndex = FindPreset(request.strPreset->c_str());
    if (nIndex < 0) {
        refuse(nExitCode,
               "unknown material " + quoted(*request.strPreset)
                   + " (velto --list shows the names)");
        return false;
    }
    chosen = GetPresetMaterial(nIndex);
    return true;
}

// The fragment the code box shows for values, with LF line ends.
std::string materialCode(const MaterialCodeInput &input, [[maybe_unused]] const char *pszName,
                         [[maybe_unused]] GlslVersion eVersion)
{
    return withLineFeeds(MakeMaterialCode(input)) + '\n';
}

template<CString (*pfnMake)(const MaterialCodeInput &, const char *)>
std::string made(const MaterialCodeInput &input, const char *pszName,
                 [[maybe_unused]] GlslVersion eVersion)
{
    return pfnMake(input, pszName).GetStdString();
}

template<ShaderStage eStage>
std::string shader(const MaterialCodeInput &input, const char *pszName, GlslVersion eVersion)
{
    return MakePreviewShader(eStage, eVersion, input, pszName).GetStdString();
}

struct Exporter
{
    ExportFormat eFormat;
    std::string (*pfnExport)(const MaterialCodeInput &input, const char *pszName,
                             GlslVersion eVersion);
};

const Exporter kExporters[] = {
    { ExportFormat::C, materialCode },
    { ExportFormat::CFunction, made<MakeMaterialCFunction> },
    { ExportFormat::Glsl, made<MakeMaterialGlsl> },
    { ExportFormat::Mtl, made<MakeMaterialMtl> },
    { ExportFormat::Json, made<MakeMaterialJson> },
    { ExportFormat::Vertex, shader<ShaderStage::Vertex> },
    { ExportFormat::Fragment, shader<ShaderStage::Fragment> },
};

bool runExport(const CommandRequest &request, int &nExitCode)
{
    Material chosen;
    if (!requestedMaterial(request, chosen, nExitCode))
        return true;
    const MaterialCodeInput input = MakeCodeInput(chosen);
    const ExportFormat eFormat
        = request.eKind == RequestKind::Code ? ExportFormat::C : request.eFormat;
    for (const Exporter &exporter : kExporters) {
        if (exporter.eFormat == eFormat)
            return answer(nExitCode,
                          exporter.pfnExport(input, chosen.strName.c_str(), request.eGlslVersion));
    }
    return refuse(nExitCode, "no exporter for the format", kRunError);
}

bool runPicture(const CommandRequest &request, int &nExitCode)
{
    const bool bSheet = request.eKind == RequestKind::Sheet;
    Material chosen;
    if (!bSheet && !requestedMaterial(request, chosen, nExitCode))
        return true;

    CPicture picture;
    CString strError;
    const bool bDrawn = bSheet ? RenderPresetSheet(request.picture, picture, strError)
                               : RenderMaterial(chosen, request.picture, picture, strError);
    if (!bDrawn)
        return refuse(nExitCode, strError.GetStdString(), kRunError);
    // Under a file size limit the write then fails with EFBIG and the temporary file is
    // removed, where the signal would end the process and leave it behind.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string strBytes;
    if (!picture.EncodePng(strBytes))
        return refuse(nExitCode, "no memory to encode the picture", kRunError);
    // "-" is stdout, as for most tools; a file of that name is "./-".
    const std::string &strOutput = *request.strOutput;
    if (strOutput == "-")
        return answer(nExitCode, strBytes);
    std::string strReason;
    if (!WriteOutputFile(strOutput.c_str(), strBytes, strReason))
        return refuse(nExitCode, "cannot write " + quoted(strOutput) + ": " + strReason, kRunError);
    return true;
}

// "  --shape sphere|box|surface      the test object (sphere)": the words in the display
// settings' order, the start's in parentheses.
std::string displayOptionLine(const char *pszOption, DisplayGroup eGroup, int nStart,
                              const char *pszNote)
{
    constexpr std::size_t kNoteColumn = 34;
    std::string strLine = std::string("  ") + pszOption + " ";
    std::string strStart;
    const char *pszBar = "";
    for (const DisplaySetting &setting : g_displaySettings) {
        if (setting.eGroup != eGroup)
            continue;
        strLine += pszBar;
        strLine += setting.pszWord;
        pszBar = "|";
        if (setting.nValue == nStart)
            strStart = setting.pszWord;
    }
    strLine.resize(std::max(strLine.size() + 1, kNoteColumn), ' ');
    return strLine + pszNote + "(" + strStart + ")\n";
}

std::string usageText()
{
    int cx = 0;
    int cy = 0;
    GetEditorPreviewSize(cx, cy);
    const std::string strDisplay
        = displayOptionLine("--shape", DisplayGroup::Shape, kStartShape, "the test object ")
        + displayOptionLine("--shading", DisplayGroup::Shading, kStartSmooth, "")
        + displayOptionLine("--background", DisplayGroup::Background, kStartBackground, "");
    std::vector<char> usage(sizeof(kUsage) + strDisplay.size() + 32);
    std::snprintf(usage.data(), usage.size(), kUsage, kMaterialCount, kMaterialCount - 1,
                  kMaterialCount, CPresetSheet::kColumns, CPresetSheet::kRows, strDisplay.c_str(),
                  cx, cy);
    return usage.data();
}

std::string versionText()
{
    const WORD *pVersion = AfxVersionInfo().fileVersion;
    char szVersion[64];
    std::snprintf(szVersion, sizeof(szVersion), "%s %u.%u.%u.%u\n",
                  AfxLoadString(AFX_IDS_APP_TITLE), pVersion[0], pVersion[1], pVersion[2],
                  pVersion[3]);
    return szVersion;
}

std::string namesText()
{
    std::string strNames;
    for (const CString &strName : g_materialNames)
        strNames += strName.GetStdString() + '\n';
    return strNames;
}

// The editor's own reading takes a word that begins with '-' for a switch; ./NAME is the same
// file.
std::string documentArgument(const std::string &strDocument)
{
    return strDocument.rfind('-', 0) == 0 ? "./" + strDocument : strDocument;
}

// Returns false to start the editor; a --from file it cannot take is refused before then.
bool prepareEditor(const CommandRequest &request, EditorStart &start, int &nExitCode)
{
    if (request.eKind == RequestKind::Print)
        start.arguments.emplace_back("--print");
    if (request.strDocument)
        start.arguments.push_back(documentArgument(*request.strDocument));
    if (!request.strFrom)
        return false;
    if (!materialFromFile(request, start.material, nExitCode))
        return true;
    start.bMaterial = true;
    return false;
}

} // namespace

bool HandleCommandLine(int argc, char **argv, int &nExitCode, EditorStart &start)
{
    nExitCode = 0;
    start = EditorStart();
    CommandRequest request;
    std::string strRefusal;
    if (!ParseCommandRequest(argc, argv, request, strRefusal))
        return refuse(nExitCode, strRefusal);
    switch (request.eKind) {
    case RequestKind::Editor:
    case RequestKind::Print:
        return prepareEditor(request, start, nExitCode);
    case RequestKind::Help:
        return answer(nExitCode, usageText());
    case RequestKind::Version:
        return answer(nExitCode, versionText());
    case RequestKind::List:
        return answer(nExitCode, namesText());
    case RequestKind::Code:
    case RequestKind::Export:
        return runExport(request, nExitCode);
    case RequestKind::Render:
    case RequestKind::Sheet:
        return runPicture(request, nExitCode);
    }
    return false;
}

bool HandleCommandLine(int argc, char **argv, int &nExitCode)
{
    EditorStart start;
    return HandleCommandLine(argc, argv, nExitCode, start);
}
