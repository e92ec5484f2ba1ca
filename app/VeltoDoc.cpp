/*
 * Supplies a document that leaves archives untouched and passes the base class's result for a new
 * document on.
 */
#include "app/VeltoDoc.h"

IMPLEMENT_DYNCREATE(CVeltoDoc, CDocument)

BEGIN_MESSAGE_MAP(CVeltoDoc, CDocument)
END_MESSAGE_MAP()

void CVeltoDoc::Serialize(CArchive &ar)
{
    if (ar.IsStoring()) {
        // nothing to store
    } else {
        // nothing to load
    }
}

BOOL CVeltoDoc::OnNewDocument() { return CDocument::OnNewDocument() ? TRUE : FALSE; }
