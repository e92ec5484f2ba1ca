#pragma once

// CRuntimeClass and dynamic creation: a class's name, base and schema, and a way to make an
// object of it from that record alone, as the document template makes document, frame and
// view.
//
// Offers: DECLARE_DYNAMIC/IMPLEMENT_DYNAMIC (the record), DECLARE_DYNCREATE/IMPLEMENT_DYNCREATE
// (the record with a creator), RUNTIME_CLASS. Leaves out: serial schemas in use (the program
// serialises nothing), class lookup by name.

#include "platform/core/WinTypes.h"

class CCmdTarget;

struct CRuntimeClass
{
    const char *m_lpszClassName;
    UINT m_wSchema;                     // 0xFFFF: not serialisable
    CCmdTarget *(*m_pfnCreateObject)(); // null for a class that cannot be created so
    const CRuntimeClass *m_pBaseClass;  // null at the root

    // A new object of the class, or null when the class is not dynamically creatable.
    CCmdTarget *CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

#define RUNTIME_CLASS(theClass) (&theClass::class##theClass)

#define DECLARE_DYNAMIC(theClass) \
public: \
    static const CRuntimeClass class##theClass; \
    const CRuntimeClass *GetRuntimeClass() const override; \
\
protected:

#define DECLARE_DYNCREATE(theClass) \
public: \
    static CCmdTarget *CreateObject(); \
    DECLARE_DYNAMIC(theClass)

#define IMPLEMENT_RUNTIMECLASS_(theClass, baseClass, pfnCreate) \
    const CRuntimeClass theClass::class##theClass \
        = { #theClass, 0xFFFF, pfnCreate, RUNTIME_CLASS(baseClass) }; \
    const CRuntimeClass *theClass::GetRuntimeClass() const { return RUNTIME_CLASS(theClass); }

#define IMPLEMENT_DYNAMIC(theClass, baseClass) IMPLEMENT_RUNTIMECLASS_(theClass, baseClass, nullptr)

#define IMPLEMENT_DYNCREATE(theClass, baseClass) \
    CCmdTarget *theClass::CreateObject() { return new theClass; } \
    IMPLEMENT_RUNTIMECLASS_(theClass, baseClass, &theClass::CreateObject)
