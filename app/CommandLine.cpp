#include "app/CommandLine.h"

#include "app/CommandRequest.h"
#include "app/OutputFile.h"
#include "app/RequestOutcome.h"
#include "codegen/MaterialCode.h"
#include "codegen/MaterialExport.h"
#include "codegen/MaterialReader.h"
#include "codegen/MaterialSource.h"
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

// %d, %d: the preset count and the last index; %d: the count; %d, %d, %d: the count and the
// sheet's columns and rows; %s: the display settings' options; %d %d: the default picture size.
const char kUsage[]
    = "Usage: velto [FILE]\n"
      "       velto --from FILE [--material NAME]\n"
      "       velto --print FILE\n"
      "       velto --list [--from FILE] | --code NAME | --help | --version\n"
      "       velto --export c|cfunc|glsl|mtl|json NAME | --all [--from FILE]\n"
      "       velto --export vert|frag NAME [--glsl 120|330|300es]\n"
      "       velto --render NAME -o FILE.png [PICTURE OPTIONS]\n"
      "       velto --sheet FILE.png [--from FILE] [PICTURE OPTIONS]\n"
      "\n"
      "Edits OpenGL materials and shows the C code that applies them.\n"
      "\n"
      "  FILE         a document to open in the editor\n"
      "  --print FILE\n"
      "               print the document on the default printer, then end\n"
      "  --list       print the names of the %d predefined materials, one a line;\n"
      "               with --from FILE, the names of FILE's materials\n"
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
      "  --export FORMAT --all\n"
      "               every material of --from FILE, or the %d presets, in one text:\n"
      "               for cfunc also a table velto_materials[] of names and functions\n"
      "  --export vert|frag NAME [--glsl 120|330|300es]\n"
      "               print the vertex or fragment shader that lights a mesh as the\n"
      "               preview does, the material its defaults (GLSL 330 core)\n"
      "  --render NAME -o FILE.png\n"
      "               draw a predefined material as the editor's preview shows it\n"
      "  --sheet FILE.png\n"
      "               draw all %d predefined materials with their names, %d by %d, or\n"
      "               with --from FILE every material of FILE\n"
      "  --from FILE  in place of NAME: the material of FILE (- for standard input),\n"
      "               as C code, the JSON export, a Wavefront .mtl, or an .obj's own\n"
      "               (its mtllib libraries); alone, open it in a new editor window\n"
      "  --material NAME\n"
      "               the material of --from's library named NAME (the first\n"
      "               that reads)\n"
      "\n"
      "Picture options:\n"
      "%s"
      "  --pipeline fixed|shader         OpenGL 1.1, or the exported shaders (fixed)\n"
      "  --size WxH    each scene picture in pixels, 1..8192 a side (%dx%d, the\n"
      "                editor's preview); a whole sheet stays within 8192x8192, a\n"
      "                library's pictures shrinking to fit, down to 64x64\n"
      "  --angles X,Y  the object turned X degrees about x, then Y about y (0,0)\n"
      "\n"
      "Qt's options, taken for the editor's window before --:\n"
      "  -platform, -platformpluginpath, -platformtheme, -plugin, -display,\n"
      "  -qwindowgeometry, -geometry, -session, -qmljsdebugger=, -widgetcount,\n"
      "  -nograb, -dograb, -sync\n"
      "  -style, -stylesheet, -reverse, -qwindowtitle, -qwindowicon and\n"
      "  QT_STYLE_OVERRIDE are not taken: one line says so; the editor keeps its own\n"
      "\n"
      "--option=value is --option value; -- ends the options. Status 0: done; 1: the\n"
      "work failed; 2: a wrong request.\n";

// A text can hold thousands of notes; past these the rest are counted in one line.
constexpr std::size_t kMostNotes = 20;

// Writes a request's whole answer on stdout and flushes it there. A reader that closed the
// pipe ends the process by SIGPIPE, left at its default as filters leave it; stdout on a full
// disk, a closed descriptor, or a closed pipe while the caller ignores SIGPIPE end the request
// with one line and 1, not a silent success.
RequestOutcome answer(const std::string &strText)
{
    errno = 0;
    if (std::fwrite(strText.data(), 1, strText.size(), stdout) == strText.size()
        && std::fflush(stdout) == 0) {
        return RequestOutcome::Done();
    }
    const int nError = errno;
    return RequestOutcome::Failed(std::string("cannot write to standard output: ")
                                  + (nError ? std::strerror(nError) : "the write failed"));
}

// Drops each '\r' wherever it stands, so "a\r\nb" becomes "a\nb". The loop ends at the first NUL.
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

// The names of the library's materials but nSkipped, quoted, joined by ", ": a library can
// hold thousands, so past the first few the rest are counted.
std::string namesBut(const MaterialLibrary &library, std::size_t nSkipped)
{
    constexpr std::size_t kMostNames = 10;
    std::string strNames;
    std::size_t nNamed = 0;
    for (std::size_t i = 0; i < library.materials.size(); ++i) {
        if (i == nSkipped)
            continue;
        if (nNamed++ < kMostNames)
            strNames += (strNames.empty() ? "" : ", ") + quoted(library.materials[i].strName);
    }
    if (nNamed > kMostNames)
        strNames += " and " + std::to_string(nNamed - kMostNames) + " more";
    return strNames;
}

// The material of a library that --material names, or the first that reads, into pPicked. A
// material that cannot be read is refused only where it is the one asked for.
RequestOutcome pickMaterial(const MaterialLibrary &library, const CommandRequest &request,
                            const std::string &strFile, const ReadMaterial *&pPicked)
{
    const std::size_t nCount = library.materials.size();
    if (!request.strMaterial) {
        const auto found
            = std::find_if(library.materials.begin(), library.materials.end(),
                           [](const ReadMaterial &material) { return material.IsRead(); });
        if (found == library.materials.end())
            return RequestOutcome::Wrong(
                FormatMaterialFault(strFile.c_str(), library.materials.front()));
        const auto nIndex = static_cast<std::size_t>(found - library.materials.begin());
        if (nCount > 1) {
            AfxPrintErrorLine(strFile + ": " + std::to_string(nCount) + " materials; this is the "
                              + (nIndex == 0 ? "first" : "first that reads") + ", "
                              + quoted(found->strName) + " (--material NAME picks one of "
                              + namesBut(library, nIndex) + ")");
        }
        pPicked = &*found;
        return RequestOutcome::Done();
    }
    for (const ReadMaterial &material : library.materials) {
        if (material.strName != *request.strMaterial)
            continue;
        if (!material.IsRead())
            return RequestOutcome::Wrong(FormatMaterialFault(strFile.c_str(), material));
        pPicked = &material;
        return RequestOutcome::Done();
    }
    return RequestOutcome::Wrong(strFile + ": no material " + quoted(*request.strMaterial)
                                 + " (the file holds " + namesBut(library, nCount) + ")");
}

// The notes on the source as a whole (an OBJ's library left out), its materials that cannot
// be read, one line each, then the notes of those taken, each naming its file; past
// kMostNotes lines, one that counts the rest. Said once the request is sure to go on.
void sayNotes(const MaterialSource &source, const std::string &strFile,
              const std::vector<std::size_t> &taken)
{
    for (const std::string &strNote : source.notes)
        AfxPrintErrorLine(strNote);
    std::size_t nLines = 0;
    const auto say = [&nLines](const std::string &strLine) {
        if (nLines++ < kMostNotes)
            AfxPrintErrorLine(strLine);
    };
    const std::vector<ReadMaterial> &materials = source.library.materials;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        if (!materials[i].IsRead())
            say(FormatLeftOutMaterial(source.files[i].c_str(), materials[i]));
    }
    for (const std::size_t nTaken : taken) {
        for (const ReadNote &note : materials[nTaken].notes)
            say(FormatReadNote(source.files[nTaken].c_str(), note));
    }
    if (nLines > kMostNotes)
        AfxPrintErrorLine(strFile + ": " + std::to_string(nLines - kMostNotes) + " more notes");
}

// --from's materials.
RequestOutcome readSource(const CommandRequest &request, MaterialSource &source)
{
    std::string strError;
    if (!ReadMaterialSource(request.strFrom->c_str(), source, strError)
        || source.library.materials.empty())
        return RequestOutcome::Wrong(strError);
    return RequestOutcome::Done();
}

std::string shownFile(const CommandRequest &request)
{
    return *request.strFrom == "-" ? "stdin" : *request.strFrom;
}

// --from's material: read, picked, its notes said one a line.
RequestOutcome materialFromFile(const CommandRequest &request, Material &chosen)
{
    MaterialSource source;
    const RequestOutcome read = readSource(request, source);
    if (!read.IsDone())
        return read;
    const MaterialLibrary &library = source.library;
    const ReadMaterial *pMaterial = nullptr;
    const RequestOutcome picked = pickMaterial(library, request, shownFile(request), pMaterial);
    if (!picked.IsDone())
        return picked;
    sayNotes(source, shownFile(request),
             { static_cast<std::size_t>(pMaterial - library.materials.data()) });
    chosen = *pMaterial;
    return RequestOutcome::Done();
}

// The materials of source that cannot be read, in one line: each named with its fault.
std::string faultsLine(const MaterialSource &source, const std::string &strFile)
{
    constexpr std::size_t kMostNamed = 10;
    std::string strFaults;
    std::size_t nFaults = 0;
    const std::vector<ReadMaterial> &materials = source.library.materials;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        if (materials[i].IsRead() || nFaults++ >= kMostNamed)
            continue;
        strFaults += (strFaults.empty() ? "" : "; ") + quoted(materials[i].strName) + " ("
            + FormatMaterialFault(source.files[i].c_str(), materials[i]) + ")";
    }
    if (nFaults > kMostNamed)
        strFaults += "; and " + std::to_string(nFaults - kMostNamed) + " more";
    return strFile + ": " + std::to_string(nFaults) + " of " + std::to_string(materials.size())
        + (nFaults == 1 && materials.size() == 1 ? " material cannot be read: "
                                                 : " materials cannot be read: ")
        + strFaults;
}

// Every material a request takes, and what is to be said of them once it is sure to go on.
struct RequestedLibrary
{
    std::vector<Material> materials;
    MaterialSource source; // --from's; empty for the presets
    std::vector<std::size_t> taken;
};

// --from's materials, or the presets. With bEveryOne a material that cannot be read refuses
// the request; without, it is left out with a note.
RequestOutcome requestedLibrary(const CommandRequest &request, bool bEveryOne,
                                RequestedLibrary &library)
{
    if (!request.strFrom) {
        for (int i = 0; i < kMaterialCount; ++i)
            library.materials.push_back(GetPresetMaterial(i));
        return RequestOutcome::Done();
    }
    const RequestOutcome sourceRead = readSource(request, library.source);
    if (!sourceRead.IsDone())
        return sourceRead;
    const std::vector<ReadMaterial> &read = library.source.library.materials;
    const std::size_t nFaults = static_cast<std::size_t>(std::count_if(
        read.begin(), read.end(), [](const ReadMaterial &material) { return !material.IsRead(); }));
    if (nFaults > 0 && (bEveryOne || nFaults == read.size()))
        return RequestOutcome::Wrong(faultsLine(library.source, shownFile(request)));
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (!read[i].IsRead())
            continue;
        library.taken.push_back(i);
        library.materials.push_back(read[i]);
    }
    return RequestOutcome::Done();
}

void sayNotes(const CommandRequest &request, const RequestedLibrary &library)
{
    if (request.strFrom)
        sayNotes(library.source, shownFile(request), library.taken);
}

// The request's material: its preset or --from's.
RequestOutcome requestedMaterial(const CommandRequest &request, Material &chosen)
{
    if (request.strFrom)
        return materialFromFile(request, chosen);
    const int nIndex = FindPreset(request.strPreset->c_str());
    if (nIndex < 0)
        return RequestOutcome::Wrong("unknown material " + quoted(*request.strPreset)
                                     + " (velto --list shows the names)");
    chosen = GetPresetMaterial(nIndex);
    return RequestOutcome::Done();
}

// The fragment the code box shows for values, with LF line ends.
std::string materialCode(const MaterialCodeInput &input, [[maybe_unused]] const char *pszName,
                         [[maybe_unused]] GlslVersion eVersion)
{
    // The carriage returns go first, then one line feed ends the text. The name and version are
    // unused and are there so that the function fits Exporter's pointer type.
    return withLineFeeds(MakeMaterialCode(input)) + '\n';
}

// Wraps one generator as a plain function of the type that the table stores, dropping the GLSL
// version. The generator is a template argument because a plain function pointer has no room to
// carry it along.
template<CString (*pfnMake)(const MaterialCodeInput &, const char *)>
std::string made(const MaterialCodeInput &input, const char *pszName,
                 [[maybe_unused]] GlslVersion eVersion)
{
    return pfnMake(input, pszName).GetStdString();
}

// The stage is fixed at compile time, so the vertex and fragment rows share this body and still
// have separate functions to point to.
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

// runExport searches by eFormat, so the order of the rows is free. A new ExportFormat needs a row
// here, or its export ends in the "no exporter" refusal with status 1.
const Exporter kExporters[] = {
    { ExportFormat::C, materialCode },
    { ExportFormat::CFunction, made<MakeMaterialCFunction> },
    { ExportFormat::Glsl, made<MakeMaterialGlsl> },
    { ExportFormat::Mtl, made<MakeMaterialMtl> },
    { ExportFormat::Json, made<MakeMaterialJson> },
    { ExportFormat::Vertex, shader<ShaderStage::Vertex> },
    { ExportFormat::Fragment, shader<ShaderStage::Fragment> },
};

std::string namesText();

struct LibraryExporter
{
    ExportFormat eFormat;
    CString (*pfnExport)(const std::vector<ExportMaterial> &materials);
};

const LibraryExporter kLibraryExporters[] = {
    { ExportFormat::C, MakeLibraryCode },    { ExportFormat::CFunction, MakeLibraryCFunctions },
    { ExportFormat::Glsl, MakeLibraryGlsl }, { ExportFormat::Mtl, MakeLibraryMtl },
    { ExportFormat::Json, MakeLibraryJson },
};

RequestOutcome runExportAll(const CommandRequest &request)
{
    RequestedLibrary library;
    const RequestOutcome requested = requestedLibrary(request, true, library);
    if (!requested.IsDone())
        return requested;
    sayNotes(request, library);
    std::vector<ExportMaterial> materials;
    for (const Material &material : library.materials)
        materials.push_back({ MakeCodeInput(material), material.strName });
    for (const LibraryExporter &exporter : kLibraryExporters) {
        if (exporter.eFormat == request.eFormat)
            return answer(exporter.pfnExport(materials).GetStdString());
    }
    return RequestOutcome::Failed("no exporter for the format");
}

RequestOutcome runList(const CommandRequest &request)
{
    if (!request.strFrom)
        return answer(namesText());
    MaterialSource source;
    const RequestOutcome read = readSource(request, source);
    if (!read.IsDone())
        return read;
    for (const std::string &strNote : source.notes)
        AfxPrintErrorLine(strNote);
    std::string strNames;
    for (const ReadMaterial &material : source.library.materials)
        strNames += AfxPrintableText(material.strName) + '\n';
    return answer(strNames);
}

RequestOutcome runExport(const CommandRequest &request)
{
    if (request.bAll)
        return runExportAll(request);
    Material chosen;
    const RequestOutcome requested = requestedMaterial(request, chosen);
    if (!requested.IsDone())
        return requested;
    const MaterialCodeInput input = MakeCodeInput(chosen);
    const ExportFormat eFormat
        = request.eKind == RequestKind::Code ? ExportFormat::C : request.eFormat;
    for (const Exporter &exporter : kExporters) {
        if (exporter.eFormat == eFormat)
            return answer(exporter.pfnExport(input, chosen.strName.c_str(), request.eGlslVersion));
    }
    return RequestOutcome::Failed("no exporter for the format");
}

// The picture's material, or a library's sheet laid out for its count, into chosen or library.
RequestOutcome pictureMaterials(const CommandRequest &request, Material &chosen,
                                RequestedLibrary &library, RenderOptions &options, int &nColumns)
{
    if (request.eKind != RequestKind::Sheet)
        return requestedMaterial(request, chosen);
    if (!request.strFrom)
        return RequestOutcome::Done();
    const RequestOutcome requested = requestedLibrary(request, false, library);
    if (!requested.IsDone())
        return requested;
    const LibrarySheetGrid grid = ChooseLibrarySheet(static_cast<int>(library.materials.size()),
                                                     !request.bSize, options.cx, options.cy);
    if (!grid.Fits())
        return RequestOutcome::Wrong(shownFile(request) + ": " + grid.Refusal());
    nColumns = grid.Columns();
    options.cx = grid.PictureWidth();
    options.cy = grid.PictureHeight();
    sayNotes(request, library);
    return RequestOutcome::Done();
}

RequestOutcome runPicture(const CommandRequest &request)
{
    const bool bSheet = request.eKind == RequestKind::Sheet;
    Material chosen;
    RequestedLibrary library;
    int nColumns = 0;
    RenderOptions options = request.picture;
    const RequestOutcome prepared = pictureMaterials(request, chosen, library, options, nColumns);
    if (!prepared.IsDone())
        return prepared;

    CPicture picture;
    CString strError;
    const bool bDrawn = !bSheet ? RenderMaterial(chosen, options, picture, strError)
        : request.strFrom
        ? RenderLibrarySheet(library.materials, nColumns, options, picture, strError)
        : RenderPresetSheet(options, picture, strError);
    if (!bDrawn)
        return RequestOutcome::Failed(strError.GetStdString());
    // Under a file size limit the write then fails with EFBIG and the temporary file is
    // removed, where the signal would end the process and leave it behind.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string strBytes;
    if (!picture.EncodePng(strBytes))
        return RequestOutcome::Failed("no memory to encode the picture");
    // "-" is stdout, as for most tools; a file of that name is "./-".
    const std::string &strOutput = *request.strOutput;
    if (strOutput == "-")
        return answer(strBytes);
    return WriteOutputFile(strOutput.c_str(), strBytes);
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
    // The eight numbers at their widest, "-2147483648" each.
    constexpr std::size_t kNumberRoom = 8 * 11;
    std::vector<char> usage(sizeof(kUsage) + strDisplay.size() + kNumberRoom);
    std::snprintf(usage.data(), usage.size(), kUsage, kMaterialCount, kMaterialCount - 1,
                  kMaterialCount, kMaterialCount, CPresetSheet::kColumns, CPresetSheet::kRows,
                  strDisplay.c_str(), cx, cy);
    return usage.data();
}

std::string versionText()
{
    const WORD *pVersion = AfxVersionInfo().fileVersion;
    char szVersion[64];
    // The WORDs are promoted when passed and print as plain numbers. A title too long for the 64
    // bytes is cut, not written past the end.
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
    // The search is held to position 0, so "-a.txt" becomes "./-a.txt" while "a-b.txt" stays as it
    // is. A lone "-" becomes "./-", a file and not standard input.
    return strDocument.rfind('-', 0) == 0 ? "./" + strDocument : strDocument;
}

// Done: the editor starts, as start says; a --from file it cannot take is refused before then.
RequestOutcome prepareEditor(const CommandRequest &request, EditorStart &start)
{
    if (request.eKind == RequestKind::Print)
        start.arguments.emplace_back("--print");
    if (request.strDocument)
        start.arguments.push_back(documentArgument(*request.strDocument));
    if (!request.strFrom)
        return RequestOutcome::Done();
    const RequestOutcome chosen = materialFromFile(request, start.material);
    start.bMaterial = chosen.IsDone();
    return chosen;
}

bool startsEditor(RequestKind eKind)
{
    return eKind == RequestKind::Editor || eKind == RequestKind::Print;
}

RequestOutcome runRequest(const CommandRequest &request, EditorStart &start)
{
    switch (request.eKind) {
    case RequestKind::Editor:
    case RequestKind::Print:
        return prepareEditor(request, start);
    case RequestKind::Help:
        return answer(usageText());
    case RequestKind::Version:
        return answer(versionText());
    case RequestKind::List:
        return runList(request);
    case RequestKind::Code:
    case RequestKind::Export:
        return runExport(request);
    case RequestKind::Render:
    case RequestKind::Sheet:
        return runPicture(request);
    }
    return RequestOutcome::Failed("no such request");
}

} // namespace

CommandLineEnd HandleCommandLine(int argc, char **argv, int &nExitCode, EditorStart &start)
{
    start = EditorStart();
    CommandRequest request;
    RequestOutcome outcome = ParseCommandRequest(argc, argv, request);
    if (outcome.IsDone())
        outcome = runRequest(request, start);
    if (outcome.IsDone() && startsEditor(request.eKind)) {
        nExitCode = 0;
        return CommandLineEnd::StartEditor;
    }
    nExitCode = EndRequest(outcome);
    return CommandLineEnd::Answered;
}

int EndRequest(const RequestOutcome &outcome)
{
    // The line quotes the user's arguments and a file's names, so it is printed with their
    // control bytes escaped.
    if (!outcome.IsDone())
        AfxPrintErrorLine(outcome.Line());
    return outcome.ExitStatus();
}

CommandLineEnd HandleCommandLine(int argc, char **argv, int &nExitCode)
{
    EditorStart start;
    return HandleCommandLine(argc, argv, nExitCode, start);
}
