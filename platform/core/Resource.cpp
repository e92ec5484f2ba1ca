/*
 * Finds strings by a linear scan of the program's table, and answers every module query with one
 * static object's address.
 */
#include "platform/core/Resource.h"

const char *AfxLoadString(UINT nID)
{
    int nCount = 0;
    const STRINGTABLEENTRY *pTable = AfxStringTable(&nCount);
    for (int i = 0; i < nCount; ++i) {
        // With duplicate ids the earliest entry wins.
        if (pTable[i].nID == nID)
            return pTable[i].pszText;
    }
    return "";
}

// The program's one module; only its address matters.
struct HINSTANCE__
{};

namespace {

HINSTANCE__ g_programModule;

} // namespace

HINSTANCE AfxFindResourceHandle([[maybe_unused]] LPCSTR lpszName, [[maybe_unused]] LPCSTR lpszType)
{
    return &g_programModule;
}
