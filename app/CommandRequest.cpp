/*
 * Turns the words of the command line into one CommandRequest, or into the one-line refusal that
 * ends the run. ParseCommandRequest sets the defaults, tokenize splits the arguments into tokens
 * looked up in kOptions, and CRequestReader goes over those tokens in stages: readRequest settles
 * what is asked for, readOption takes the other options in that light, and checkArguments gives
 * the positional arguments their meaning and checks the combination. The stages share the request
 * and the list of positionals, so their order matters. The first refusal stops the reading. File
 * and material names are stored as written; nothing here looks them up.
 */
#include "app/CommandRequest.h"

#include "app/PictureOptions.h"
#include "preview/DisplaySettings.h"
#include "render/PresetSheet.h"

#include <cstddef>
#include <string>
#include <vector>

namespace {

// Both hints begin with a space because they are appended to a finished refusal.
const char kHelpHint[] = " (velto --help shows the options)";
const char kListHint[] = " (velto --list shows the names)";

// The request options share Request and are told apart by OptionSpec::eRequest; the others have an
// id each, which allows, readValue and readPictureValue switch on.
enum class OptionId {
    Request,
    From,
    Material,
    All,
    Glsl,
    Output,
    Shape,
    Shading,
    Background,
    Pipeline,
    Size,
    Angles,
};

struct OptionSpec
{
    const char *pszName;
    OptionId eId;
    // Among the request options only --export has one, its format. The NAME or FILE of the others
    // is read as a positional argument, so that after --code, say, --from FILE can stand in its
    // place.
    bool bValue;            // takes a value of its own
    RequestKind eRequest;   // what a request option asks for; Editor for the others
    const char *pszMissing; // the refusal when its value is missing; null: the usual one
};

// An option added here also needs its case in allows and in readValue or readPictureValue: the
// defaults there would take it for a picture option and read its value as angles.
const OptionSpec kOptions[] = {
    { "--help", OptionId::Request, false, RequestKind::Help, nullptr },
    { "-h", OptionId::Request, false, RequestKind::Help, nullptr },
    { "--version", OptionId::Request, false, RequestKind::Version, nullptr },
    { "--list", OptionId::Request, false, RequestKind::List, nullptr },
    { "--code", OptionId::Request, false, RequestKind::Code, nullptr },
    { "--export", OptionId::Request, true, RequestKind::Export, nullptr },
    { "--render", OptionId::Request, false, RequestKind::Render, nullptr },
    { "--sheet", OptionId::Request, false, RequestKind::Sheet, nullptr },
    { "--print", OptionId::Request, false, RequestKind::Print, nullptr },
    { "--from", OptionId::From, true, RequestKind::Editor,
      "--from needs a file, or - for standard input" },
    { "--material", OptionId::Material, true, RequestKind::Editor, nullptr },
    { "--all", OptionId::All, false, RequestKind::Editor, nullptr },
    { "--glsl", OptionId::Glsl, true, RequestKind::Editor,
      "--glsl needs a version (120, 330 or 300es)" },
    { "-o", OptionId::Output, true, RequestKind::Editor, nullptr },
    { "--shape", OptionId::Shape, true, RequestKind::Editor, nullptr },
    { "--shading", OptionId::Shading, true, RequestKind::Editor, nullptr },
    { "--background", OptionId::Background, true, RequestKind::Editor, nullptr },
    { "--pipeline", OptionId::Pipeline, true, RequestKind::Editor, nullptr },
    { "--size", OptionId::Size, true, RequestKind::Editor, nullptr },
    { "--angles", OptionId::Angles, true, RequestKind::Editor, nullptr },
};

// One accepted word and what it selects. choose and choiceList work on arrays of these, so a new
// word in a table is both accepted and listed in the refusals.
template<typename T> struct Choice
{
    const char *pszName;
    T value;
};

const Choice<ExportFormat> kFormats[] = {
    { "c", ExportFormat::C },           { "cfunc", ExportFormat::CFunction },
    { "glsl", ExportFormat::Glsl },     { "mtl", ExportFormat::Mtl },
    { "json", ExportFormat::Json },     { "vert", ExportFormat::Vertex },
    { "frag", ExportFormat::Fragment },
};
const Choice<GlslVersion> kGlslVersions[] = {
    { "120", GlslVersion::Glsl120 },
    { "330", GlslVersion::Glsl330 },
    { "300es", GlslVersion::Glsl300es },
};
const Choice<RenderPipeline> kPipelines[]
    = { { "fixed", RenderPipeline::Fixed }, { "shader", RenderPipeline::Shader } };

// "a, b or c", for a refusal.
template<typename T, std::size_t N> std::string choiceList(const Choice<T> (&choices)[N])
{
    // With kGlslVersions N is 3: nothing goes before "120", a comma before "330" (i + 1 is 2), and
    // " or " before "300es" (i + 1 is 3), which gives "120, 330 or 300es".
    std::string strList;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0)
            strList += i + 1 == N ? " or " : ", ";
        strList += choices[i].pszName;
    }
    return strList;
}

// A display setting's word of eGroup, as the display settings' table lists it, into settings.
RequestOutcome chooseDisplay(const std::string &strValue, DisplayGroup eGroup, const char *pszWhat,
                             PreviewSettings &settings)
{
    // The words passed over. They are used only when none matched, and by then they are the whole
    // group in the table's order.
    std::vector<const char *> words;
    for (const DisplaySetting &setting : g_displaySettings) {
        if (setting.eGroup != eGroup)
            continue;
        if (strValue != setting.pszWord) {
            words.push_back(setting.pszWord);
            continue;
        }
        // Only the field of the group asked for is written, so an earlier --shape survives a later
        // --shading.
        switch (eGroup) {
        case DisplayGroup::Shading:
            settings.eShading = setting.eShading;
            break;
        case DisplayGroup::Shape:
            settings.eShape = setting.eShape;
            break;
        case DisplayGroup::Background:
            settings.background = setting.background;
            break;
        }
        return RequestOutcome::Done();
    }
    // Joined as in choiceList, but from a vector, since the size of a group is known only once the
    // table has been walked.
    std::string strList;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            strList += i + 1 == words.size() ? " or " : ", ";
        strList += words[i];
    }
    return RequestOutcome::Wrong(std::string("unknown ") + pszWhat + " '" + strValue + "' ("
                                 + strList + ")");
}

// Looks strValue up by its exact spelling, case included, and stores what it selects. On an
// unknown word value stays as it was, and the refusal lists the accepted ones, as in "unknown
// pipeline 'gl' (fixed or shader)".
template<typename T, std::size_t N>
RequestOutcome choose(const std::string &strValue, const Choice<T> (&choices)[N],
                      const char *pszWhat, T &value)
{
    for (const Choice<T> &choice : choices) {
        if (strValue == choice.pszName) {
            value = choice.value;
            return RequestOutcome::Done();
        }
    }
    return RequestOutcome::Wrong(std::string("unknown ") + pszWhat + " '" + strValue + "' ("
                                 + choiceList(choices) + ")");
}

// One argument as the table reads it: an option (known or not) with its value, or a
// positional argument.
struct Token
{
    const OptionSpec *pSpec = nullptr; // null for an unknown option and for a positional
    std::string strText;               // the option's name, or the positional argument
    bool bOption = false;
    bool bHasValue = false;
    std::string strValue;
};

// The row with exactly this name, or null; shortened names are not completed. The pointer goes
// into the static table, so a token can keep it.
const OptionSpec *findOption(const std::string &strName)
{
    for (const OptionSpec &spec : kOptions) {
        if (strName == spec.pszName)
            return &spec;
    }
    return nullptr;
}

// "-" names standard input or output, and "-1" is a (refused) preset index, not an option.
bool looksLikeOption(const std::string &strArgument)
{
    // Only the second character decides about digits, so "-1x" is positional too. "--" passes as
    // an option and is left to tokenize.
    return strArgument.size() > 1 && strArgument[0] == '-'
        && !(strArgument[1] >= '0' && strArgument[1] <= '9');
}

// Splits the arguments after the program's name, in their order. It refuses nothing: an unknown
// option gets a null pSpec and a missing value leaves bHasValue false, for CRequestReader to
// report once it knows the request.
std::vector<Token> tokenize(int argc, const char *const *argv)
{
    std::vector<Token> tokens;
    bool bOptionsEnded = false;
    for (int i = 1; i < argc && argv[i]; ++i) {
        const std::string strArgument = argv[i];
        Token token;
        // After "--" each word is positional, a second "--" included, which is how a file whose
        // name begins with '-' can be given.
        if (bOptionsEnded || !looksLikeOption(strArgument)) {
            token.strText = strArgument;
            tokens.push_back(token);
            continue;
        }
        if (strArgument == "--") {
            bOptionsEnded = true;
            continue;
        }
        token.bOption = true;
        token.strText = strArgument;
        // Only names with two dashes can carry an attached value: "-o=x.png" stays whole and
        // matches no option. The cut is at the first '=', so "--from=a=b.mtl" gives "--from" and
        // "a=b.mtl". "--from=" has a value, an empty one, which is why bHasValue is kept apart
        // from strValue.
        const std::size_t nEquals = strArgument.find('=');
        if (strArgument.compare(0, 2, "--") == 0 && nEquals != std::string::npos) {
            token.strText = strArgument.substr(0, nEquals);
            token.strValue = strArgument.substr(nEquals + 1);
            token.bHasValue = true;
        }
        token.pSpec = findOption(token.strText);
        // The next word is taken whatever it looks like. That lets "-o -" work, and it makes
        // "--from --list" name a file called --list. After an attached value the next word is left
        // alone.
        if (token.pSpec && token.pSpec->bValue && !token.bHasValue && i + 1 < argc && argv[i + 1]) {
            token.strValue = argv[++i];
            token.bHasValue = true;
        }
        tokens.push_back(token);
    }
    return tokens;
}

// Used both for a missing format and for a wrong number of materials, so the two mistakes get the
// same line.
std::string exportRefusal()
{
    return "--export takes a format (" + choiceList(kFormats) + ") and a material or --from FILE"
        + kListHint;
}

// pSpec is null for positionals and unknown options, so it is tested before it is followed.
bool isRequest(const Token &token) { return token.pSpec && token.pSpec->eId == OptionId::Request; }

// Which options go with which request. Combinations of options are not judged here: --material
// passes for --export, and checkAll refuses it later if --all is given too.
bool allows(RequestKind eKind, OptionId eId)
{
    switch (eId) {
    case OptionId::Request:
        return false;
    case OptionId::From:
        return eKind != RequestKind::Help && eKind != RequestKind::Version
            && eKind != RequestKind::Print;
    case OptionId::Material:
        return eKind == RequestKind::Editor || eKind == RequestKind::Code
            || eKind == RequestKind::Export || eKind == RequestKind::Render;
    case OptionId::All:
        return eKind == RequestKind::Export;
    case OptionId::Glsl:
        return eKind == RequestKind::Export;
    case OptionId::Output:
        // --sheet has no -o, because the file it writes is its positional argument.
        return eKind == RequestKind::Render;
    default: // the picture options
        return eKind == RequestKind::Render || eKind == RequestKind::Sheet;
    }
}

// Reads one token list into the caller's request, which it holds by reference. An object serves a
// single Read, since the positionals and the seen names pile up and are not cleared.
class CRequestReader
{
public:
    explicit CRequestReader(CommandRequest &request)
        : m_request(request)
    {
    }

    RequestOutcome Read(const std::vector<Token> &tokens);

private:
    static RequestOutcome refuse(const std::string &strRefusal)
    {
        return RequestOutcome::Wrong(strRefusal);
    }
    RequestOutcome readRequest(const std::vector<Token> &tokens);
    RequestOutcome readOption(const Token &token);
    RequestOutcome readValue(OptionId eId, const std::string &strValue);
    RequestOutcome readPictureValue(OptionId eId, const std::string &strValue);
    RequestOutcome checkArguments();
    RequestOutcome checkMaterialArguments(const std::string &strRefusal);
    RequestOutcome checkAll();
    RequestOutcome checkPicture();

    CommandRequest &m_request;
    // In line order, except that a value attached to the request option, as in --code=NAME, comes
    // first: readRequest stores it before Read gathers the rest.
    std::vector<std::string> m_positionals;
    // The option names read so far with a space on either side of each, for example " --from -o ".
    // The spaces make the search in readOption match whole names only.
    std::string m_strSeen = " ";
};

RequestOutcome CRequestReader::Read(const std::vector<Token> &tokens)
{
    // The request comes first because readOption needs eKind to know what is allowed and eFormat
    // to judge --glsl, while the request option may stand last, as in "--glsl 330 NAME --export
    // vert".
    const RequestOutcome request = readRequest(tokens);
    if (!request.IsDone())
        return request;
    for (const Token &token : tokens) {
        if (isRequest(token))
            continue;
        if (!token.bOption) {
            m_positionals.push_back(token.strText);
            continue;
        }
        const RequestOutcome option = readOption(token);
        if (!option.IsDone())
            return option;
    }
    return checkArguments();
}

// The first request option decides what the line asks for; a second one is refused, and so
// is anything at all beside the requests that take no argument.
RequestOutcome CRequestReader::readRequest(const std::vector<Token> &tokens)
{
    const Token *pRequest = nullptr;
    for (const Token &token : tokens) {
        if (!isRequest(token))
            continue;
        if (pRequest)
            break;
        pRequest = &token;
    }
    if (!pRequest)
        return RequestOutcome::Done();
    m_request.eKind = pRequest->pSpec->eRequest;
    m_request.strRequestOption = pRequest->strText;
    // tokens holds everything on the line except a "--" that ended the options, so "--help --list"
    // is refused as an argument to --help before the test for two requests is reached.
    const RequestKind eKind = m_request.eKind;
    if ((eKind == RequestKind::Help || eKind == RequestKind::Version)
        && (tokens.size() > 1 || pRequest->bHasValue))
        return refuse(m_request.strRequestOption + " takes no argument" + kHelpHint);
    // --list names the presets, or with --from FILE the file's materials.
    if (eKind == RequestKind::List && pRequest->bHasValue)
        return refuse(m_request.strRequestOption + " takes no argument" + kHelpHint);
    for (const Token &token : tokens) {
        // Compared by address and not by name, so "--list --list" also counts as two requests.
        if (isRequest(token) && &token != pRequest) {
            return refuse(m_request.strRequestOption + " and " + token.strText
                          + " are two requests: give one" + kHelpHint);
        }
    }
    // The format is used up here and does not join the positionals, where checkMaterialArguments
    // would count it as a material.
    if (eKind == RequestKind::Export) {
        if (!pRequest->bHasValue)
            return refuse(exportRefusal());
        return choose(pRequest->strValue, kFormats, "format", m_request.eFormat);
    }
    // --code=NAME, --render=NAME, --sheet=FILE, --print=FILE: the argument, attached.
    if (pRequest->bHasValue)
        m_positionals.push_back(pRequest->strValue);
    return RequestOutcome::Done();
}

RequestOutcome CRequestReader::readOption(const Token &token)
{
    const RequestKind eKind = m_request.eKind;
    const bool bExport = eKind == RequestKind::Export;
    // An option that exists but does not go with the request is reported like one that does not
    // exist, with the request named: "unknown option '-o' for --list".
    if (!token.pSpec || !allows(eKind, token.pSpec->eId)) {
        const std::string strFor
            = eKind == RequestKind::Editor ? "" : " for " + m_request.strRequestOption;
        return refuse("unknown option '" + token.strText + "'" + strFor + kHelpHint);
    }
    if (token.pSpec->eId == OptionId::Glsl && bExport && m_request.eFormat != ExportFormat::Vertex
        && m_request.eFormat != ExportFormat::Fragment)
        return refuse("--glsl is for --export vert and frag");
    // A repeated option is refused even with an equal value, so that neither of two values wins
    // silently.
    if (m_strSeen.find(" " + token.strText + " ") != std::string::npos)
        return refuse(token.strText + " is given twice");
    m_strSeen += token.strText + " ";
    if (token.pSpec->eId == OptionId::All) {
        if (token.bHasValue)
            return refuse("--all takes no value" + std::string(kHelpHint));
        m_request.bAll = true;
        return RequestOutcome::Done();
    }
    // This happens only when the option was the last word, as tokenize takes any word that
    // follows.
    if (!token.bHasValue) {
        if (token.pSpec->pszMissing)
            return refuse(token.pSpec->pszMissing);
        return refuse(token.strText + " needs a value" + kHelpHint);
    }
    return readValue(token.pSpec->eId, token.strValue);
}

RequestOutcome CRequestReader::readValue(OptionId eId, const std::string &strValue)
{
    switch (eId) {
    case OptionId::From:
        m_request.strFrom = strValue;
        return RequestOutcome::Done();
    case OptionId::Material:
        m_request.strMaterial = strValue;
        return RequestOutcome::Done();
    case OptionId::Glsl:
        return choose(strValue, kGlslVersions, "GLSL version", m_request.eGlslVersion);
    case OptionId::Output:
        m_request.strOutput = strValue;
        return RequestOutcome::Done();
    default:
        return readPictureValue(eId, strValue);
    }
}

RequestOutcome CRequestReader::readPictureValue(OptionId eId, const std::string &strValue)
{
    RenderOptions &picture = m_request.picture;
    switch (eId) {
    case OptionId::Shape:
        return chooseDisplay(strValue, DisplayGroup::Shape, "shape", picture.settings);
    case OptionId::Shading:
        return chooseDisplay(strValue, DisplayGroup::Shading, "shading", picture.settings);
    case OptionId::Background:
        return chooseDisplay(strValue, DisplayGroup::Background, "background", picture.settings);
    case OptionId::Pipeline:
        return choose(strValue, kPipelines, "pipeline", picture.ePipeline);
    case OptionId::Size:
        // Tells a size that was asked for from the default one, even when they are equal; the
        // layout of a library's sheet depends on it. A size that cannot be read refuses the whole
        // request, so setting this first does no harm.
        m_request.bSize = true;
        return ReadSizeOption(strValue, picture.cx, picture.cy);
    default:
        return ReadAnglesOption(strValue, picture.fAngleX, picture.fAngleY);
    }
}

// A material is NAME or --from FILE, exactly one of them.
RequestOutcome CRequestReader::checkMaterialArguments(const std::string &strRefusal)
{
    // NAME alone or --from alone adds up to 1. Neither gives 0, and two names or a name beside
    // --from give 2; these are refused. Without --from there is therefore exactly one positional,
    // and front() below is valid.
    if (m_positionals.size() + (m_request.strFrom ? 1 : 0) != 1)
        return refuse(strRefusal);
    if (!m_request.strFrom)
        m_request.strPreset = m_positionals.front();
    return RequestOutcome::Done();
}

// --all: every material of --from FILE, or the 28 presets; one text holds them all.
RequestOutcome CRequestReader::checkAll()
{
    if (m_request.eFormat == ExportFormat::Vertex || m_request.eFormat == ExportFormat::Fragment)
        return refuse("--all is for c, cfunc, glsl, mtl and json: a shader holds one material");
    if (m_request.strMaterial)
        return refuse("--material picks one material; --all takes every one");
    if (!m_positionals.empty())
        return refuse("--all takes every material of --from FILE, or the presets, not '"
                      + m_positionals.front() + "'" + kHelpHint);
    return RequestOutcome::Done();
}

RequestOutcome CRequestReader::checkPicture()
{
    if (m_request.eKind == RequestKind::Sheet) {
        if (m_positionals.size() > 1)
            return refuse(std::string("--sheet takes one file") + kHelpHint);
        if (m_positionals.empty())
            return refuse(std::string("--sheet needs a file to write") + kHelpHint);
        // Stored where --render keeps the value of -o, so both kinds of picture are written by the
        // same code.
        m_request.strOutput = m_positionals.front();
        // A library's sheet is laid out once its count is known.
        if (m_request.strFrom)
            return RequestOutcome::Done();
        // The presets' sheet has a fixed grid, so its full size follows from that of one picture
        // and a --size too large is refused before anything is drawn.
        const RenderOptions &picture = m_request.picture;
        const CPresetSheet sheet(picture.cx, picture.cy);
        if (sheet.GetWidth() > kMaxPictureSide || sheet.GetHeight() > kMaxPictureSide) {
            return refuse("--size " + std::to_string(picture.cx) + "x" + std::to_string(picture.cy)
                          + " makes a sheet of " + std::to_string(sheet.GetWidth()) + "x"
                          + std::to_string(sheet.GetHeight()) + ", above 8192x8192");
        }
        return RequestOutcome::Done();
    }
    if (m_positionals.size() > 1)
        return refuse(std::string("--render takes one material") + kHelpHint);
    // True when both are missing or both are given. With neither, the line says "needs a material
    // or --from FILE"; with both, "needs only a material or --from FILE". Past this test, no
    // --from means there is one positional to take as the preset.
    if (m_positionals.empty() == !m_request.strFrom) {
        return refuse(std::string("--render needs ") + (m_request.strFrom ? "only " : "")
                      + "a material or --from FILE" + kListHint);
    }
    if (!m_request.strOutput)
        return refuse("--render needs -o FILE.png");
    if (!m_request.strFrom)
        m_request.strPreset = m_positionals.front();
    return RequestOutcome::Done();
}

// Gives the positionals their role by request: a document, a material or an output file. The code
// that runs the request relies on these checks when it dereferences strPreset in the absence of
// --from, and strOutput for a picture.
RequestOutcome CRequestReader::checkArguments()
{
    if (m_request.strMaterial && !m_request.strFrom)
        return refuse(std::string("--material picks one material of --from FILE") + kHelpHint);
    switch (m_request.eKind) {
    case RequestKind::Editor:
        if (m_positionals.size() > 1)
            return refuse(std::string("only one file can be opened") + kHelpHint);
        if (m_request.strFrom && !m_positionals.empty())
            return refuse(
                std::string("--from opens its material in a window of its own, beside no FILE")
                + kHelpHint);
        // No argument at all is a sound request: the editor then starts without a document.
        if (!m_positionals.empty())
            m_request.strDocument = m_positionals.front();
        return RequestOutcome::Done();
    case RequestKind::Print:
        if (m_positionals.size() != 1)
            return refuse(std::string("--print takes one file") + kHelpHint);
        m_request.strDocument = m_positionals.front();
        return RequestOutcome::Done();
    case RequestKind::Code:
        return checkMaterialArguments(
            std::string("--code takes one material name or index, or --from FILE") + kListHint);
    case RequestKind::Export:
        if (m_request.bAll)
            return checkAll();
        return checkMaterialArguments(exportRefusal());
    case RequestKind::List:
        if (!m_positionals.empty())
            return refuse(m_request.strRequestOption + " takes no argument" + kHelpHint);
        return RequestOutcome::Done();
    case RequestKind::Render:
    case RequestKind::Sheet:
        return checkPicture();
    // --help and --version, which readRequest has already made sure stand alone.
    default:
        return RequestOutcome::Done();
    }
}

} // namespace

// Clears request, so nothing of an earlier parse remains, and reads argv into it. After a refusal
// the fields read up to then stay set, so request is meaningful only when the outcome is done.
RequestOutcome ParseCommandRequest(int argc, const char *const *argv, CommandRequest &request)
{
    request = CommandRequest();
    // Must precede the reading, so that --size replaces this default and is not itself
    // overwritten.
    GetEditorPreviewSize(request.picture.cx, request.picture.cy);
    return CRequestReader(request).Read(tokenize(argc, argv));
}
