/*
 * Finds a string by walking the table from its start; the first entry with the id wins.
 */
#include "platform/Resource.h"

const char *AfxLoadString(UINT nID)
{
    int nCount = 0;
    const STRINGTABLEENTRY *pTable = AfxStringTable(&nCount);
    for (int i = 0; i < nCount; ++i) {
        if (pTable[i].nID == nID)
            return pTable[i].pszText;
    }
    return "";
}
