/*
 * Turns number texts into material values and words what goes wrong, for the material readers.
 * ReadBoxNumber parses a text and hands the number to AcceptBoxValue, which checks the range and
 * rounds to what a box shows. A failure in either goes through RefuseRead, whose false travels
 * back as the result, so the output value is written only on success.
 */
#include "codegen/ReadRules.h"

#include "platform/core/NumberText.h"
#include "platform/core/Printf.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <string_view>

namespace {

// Indexed by MaterialProperty, so the order must follow that enum.
const char *const kFields[kPropertyCount] = { "ambient", "diffuse", "specular", "shininess" };
const char *const kComponents[4] = { "red", "green", "blue", "alpha" };

} // namespace

const char *PropertyField(int nProperty) { return kFields[nProperty]; }

std::string ColourField(int nColour, int nComponent)
{
    return std::string(kFields[nColour]) + " " + kComponents[nComponent];
}

float *MaterialColour(Material &material, int nColour)
{
    if (nColour == kAmbient)
        return material.ambient;
    // Whatever is neither ambient nor diffuse gets the specular array, so a caller must deal with
    // kShininess before it calls.
    return nColour == kDiffuse ? material.diffuse : material.specular;
}

bool RefuseRead(ReadError &error, int nLine, const std::string &strField,
                const std::string &strProblem)
{
    error.nLine = nLine;
    error.strField = strField;
    error.strProblem = strProblem;
    return false;
}

std::string ShownText(const std::string &strText)
{
    constexpr std::size_t kShown = 40;
    // A JSON key can hold a line feed, and a message is one line.
    const std::string strShown = AfxPrintableText(strText.substr(0, kShown));
    return strText.size() > kShown ? strShown + "..." : strShown;
}

std::string QuotedText(const std::string &strText) { return "'" + ShownText(strText) + "'"; }

bool IsTextBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f' || ch == '\v';
}

int LineOfOffset(const char *pData, std::size_t nOffset)
{
    return 1 + static_cast<int>(std::count(pData, pData + nOffset, '\n'));
}

float HeldToBox(float fValue)
{
    float fHeld = fValue;
    AfxTextToFloat(AfxFloatToText(fValue), fHeld);
    // A negative zero equals 0.0f, so it leaves here as plain zero.
    return fHeld == 0.0f ? 0.0f : fHeld;
}

bool AcceptBoxValue(float fRead, const std::string &strShown, int nLine,
                    const std::string &strField, float fMax, float &fValue, ReadError &error)
{
    // Written so that a NaN fails it too.
    if (!(fRead >= 0.0f && fRead <= fMax)) {
        return RefuseRead(error, nLine, strField,
                          ShownText(strShown) + " is out of range 0.." + BoxText(fMax));
    }
    // Rounded only after the range test, so 1.0000001 is refused for a limit of 1 though a box
    // would show it as 1.
    fValue = HeldToBox(fRead);
    return true;
}

bool IsBeyondFloat(const std::string &strText)
{
    std::string_view digits(strText);
    // std::from_chars takes no plus sign, and only the magnitude matters here.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    double dValue = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), dValue);
    // The character test shuts out "inf" and "nan", which std::from_chars accepts.
    const bool bWhole = result.ptr == digits.data() + digits.size() && !digits.empty()
        && digits.find_first_not_of("0123456789.eE+-") == std::string_view::npos;
    // Out of a double's range is beyond a float's too, but so is a tiny one that a float
    // reads as zero: only a large one counts.
    const std::size_t nExponent = digits.find_first_of("eE");
    const bool bTiny = nExponent != std::string_view::npos && nExponent + 1 < digits.size()
        && digits[nExponent + 1] == '-';
    // 1e39 fits a double and is compared with FLT_MAX. 1e999 does not fit and counts as large;
    // 1e-999 does not fit either, but the minus in its exponent marks it as tiny.
    const bool bLarge = result.ec == std::errc::result_out_of_range
        ? !bTiny
        : result.ec == std::errc() && dValue > static_cast<double>(FLT_MAX);
    return bWhole && bLarge;
}

std::string NumberProblem(const std::string &strText)
{
    if (IsBeyondFloat(strText))
        return ShownText(strText) + " is beyond a float's range";
    return "malformed number " + QuotedText(strText);
}

bool ReadBoxNumber(const std::string &strText, int nLine, const std::string &strField, float fMax,
                   float &fValue, ReadError &error)
{
    float fRead = 0.0f;
    if (!AfxTextToFloat(strText.c_str(), fRead))
        return RefuseRead(error, nLine, strField, NumberProblem(strText));
    return AcceptBoxValue(fRead, strText, nLine, strField, fMax, fValue, error);
}

void TakeDefault(int nProperty, int nLine, const std::string &strWhy, ReadMaterial &material)
{
    // OpenGL's initial material: a dim gray ambient, a light gray diffuse, no highlight.
    static const float kDefaults[3] = { 0.2f, 0.8f, 0.0f };
    static const char *const kDefaultTexts[kPropertyCount]
        = { "0.2 0.2 0.2", "0.8 0.8 0.8", "0 0 0", "0" };
    // Shininess is one number and has no entry in kDefaults. For a colour the fill stops after
    // three components, so the alpha stays as it was.
    if (nProperty == kShininess) {
        material.shininess = 0.0f;
    } else {
        float *pColour = MaterialColour(material, nProperty);
        std::fill(pColour, pColour + 3, kDefaults[nProperty]);
    }
    material.notes.push_back({ nLine,
                               strWhy + ": " + kFields[nProperty] + " takes OpenGL's default "
                                   + kDefaultTexts[nProperty] });
}

void SortNotes(std::vector<ReadNote> &notes)
{
    // Stable, so notes on one line keep the order they were added in. CMtlReader adds its left-out
    // notes last but with the material's start line, and this moves them ahead of notes on later
    // lines.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const ReadNote &a, const ReadNote &b) { return a.nLine < b.nLine; });
}

std::string BoxText(float fValue) { return AfxFloatToText(fValue).GetStdString(); }
