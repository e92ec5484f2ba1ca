#pragma once

// CommandRequest: what the command line asks for, read from argv in one pass by one option
// table, before any of it runs.
//
// Takes: each option anywhere on the line, in the order given; --option=value beside --option
// value for every option (an attached value of --code, --render, --sheet or --print is their
// positional argument); "--" ends the options, so everything after it is a positional argument
// however it is spelled. A lone "-" and a word that begins with "-" and a digit ("-1") are
// positional too. Leaves out: short options other than -h and -o, joined short options.

#include "app/RequestOutcome.h"
#include "codegen/PreviewShader.h"
#include "render/MaterialRenderer.h"

#include <optional>
#include <string>

enum class RequestKind {
    Editor, // no request option: the editor, with a document or --from's material
    Print,
    Help,
    Version,
    List,
    Code,
    Export,
    Render,
    Sheet,
};

enum class ExportFormat {
    C,
    CFunction,
    Glsl,
    Mtl,
    Json,
    Vertex,
    Fragment,
};

struct CommandRequest
{
    RequestKind eKind = RequestKind::Editor;
    std::string strRequestOption;           // as written: "--help" or "-h", "--code", ...
    std::optional<std::string> strPreset;   // NAME: a preset's name or index
    std::optional<std::string> strFrom;     // --from FILE, "-" for standard input
    std::optional<std::string> strMaterial; // --material NAME: one of --from's library
    bool bAll = false;                      // --all: every material of --from's or the presets
    ExportFormat eFormat = ExportFormat::C;
    GlslVersion eGlslVersion = GlslVersion::Glsl330;
    RenderOptions picture;                  // the picture options, the editor's defaults
    bool bSize = false;                     // --size given, not the editor's default
    std::optional<std::string> strOutput;   // -o FILE, or --sheet's FILE; "-" is stdout
    std::optional<std::string> strDocument; // the editor's or --print's FILE
};

// Reads argv into request: done, or wrong with the one line that says why (the user's text as
// it came, without the program's name).
RequestOutcome ParseCommandRequest(int argc, const char *const *argv, CommandRequest &request);
