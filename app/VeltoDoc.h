#pragma once

// CVeltoDoc: the editor's document, which holds no data: the form holds the material.

#include "platform/docview/Document.h"

class CVeltoDoc : public CDocument
{
    DECLARE_DYNCREATE(CVeltoDoc)

public:
    // Stores nothing and loads nothing, so a document file neither gives nor takes bytes.
    void Serialize(CArchive &ar) override;
    BOOL OnNewDocument() override;

protected:
    DECLARE_MESSAGE_MAP()
};
