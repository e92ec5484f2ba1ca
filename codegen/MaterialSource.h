#pragma once

// The materials a --from file gives: a material text as ReadMaterialFile reads it, or a
// Wavefront OBJ's own materials, those of the libraries its mtllib lines name.
// Leaves out: an OBJ's geometry and its usemtl lines (which material a face takes), and line
// continuations in the OBJ (a backslash that carries a statement on to the next line).

#include "codegen/MaterialReader.h"

#include <cstddef>
#include <string>
#include <vector>

struct MaterialSource
{
    MaterialLibrary library;
    std::vector<std::string> files; // per material, the file its notes name ("stdin" for -)
    std::vector<std::string> notes; // lines on the source as a whole: an OBJ's library left out
};

// An OBJ by its name (.obj in any case), or on standard input by its first statement.
bool IsObjPath(const char *pszPath);
bool LooksLikeObj(const char *pData, std::size_t nSize);

// The mtllib lines of an OBJ, fed in pieces of any size, so that the OBJ is never held whole.
class CObjLibraryScan
{
public:
    struct Library
    {
        int nLine = 0;
        std::string strNames; // the rest of the mtllib line, blanks at either end left out
    };

    void Feed(const char *pData, std::size_t nSize);
    // The OBJ's end: the last line may have no line end.
    void Finish();
    const std::vector<Library> &GetLibraries() const { return m_libraries; }

private:
    enum class State { Start, Keyword, Names, Skip };
    void endLine();

    State m_eState = State::Start;
    std::string m_strKeyword;
    std::string m_strNames;
    bool m_bAfterCr = false;
    int m_nLine = 1;
    std::vector<Library> m_libraries;
};

// Reads pszPath ("-" for standard input) as ReadMaterialFile does; an OBJ gives the materials
// of its libraries in the order its mtllib lines name them, each library read once, within
// kMaxMaterialInput, a path relative to the OBJ's folder (to the working folder for standard
// input). A library that cannot be read is one note, and its materials are left out. False,
// with strError one line, when no material is left.
bool ReadMaterialSource(const char *pszPath, MaterialSource &source, std::string &strError);
