#pragma once

// CCmdTarget and message maps: per-class tables of handlers, each chained to its base's, and
// the root of the run-time classes.
// Offers: command ranges (ON_COMMAND_RANGE, and ON_UPDATE_COMMAND_UI_RANGE in CmdUI.h), the
// handler given the command's id; an entry for one id earlier in the map wins over a range.
// Leaves out: OLE and automation dispatch.

#include "platform/core/RuntimeClass.h"
#include "platform/core/WinTypes.h"

class CCmdTarget;

// Notification codes of a command: the command itself, or the question to its update handler.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// Passed to OnCmdMsg to ask whether a handler exists without running it.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget *pTarget;
};

// A handler thunk: unpacks the message and calls the member function it was made for.
using AFX_PMSG = LRESULT (*)(CCmdTarget *pTarget, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage; // WM_COMMAND for commands and control notifications; 0 ends the table
    UINT nCode;    // notification code, 0 for a command
    UINT nID;      // command or control id, 0 for other messages
    UINT nLastID;  // the range's last id; nID for one id
    AFX_PMSG pfn;  // a command's handler gets its id in wParam
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP *(*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY *lpEntries;
};

class CCmdTarget
{
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget &) = delete;
    CCmdTarget &operator=(const CCmdTarget &) = delete;
    virtual ~CCmdTarget() = default;

    static const CRuntimeClass classCCmdTarget;
    virtual const CRuntimeClass *GetRuntimeClass() const;

    // Looks nID with nCode up in this object's map chain and runs the handler with pExtra
    // (the CCmdUI of an update). With pHandlerInfo it only reports the handler's object.
    // Returns TRUE when a handler was found.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra = nullptr,
                          AFX_CMDHANDLERINFO *pHandlerInfo = nullptr);

    static const AFX_MSGMAP *GetThisMessageMap();
    virtual const AFX_MSGMAP *GetMessageMap() const;

protected:
    // The first entry for the message in the chain, most derived map first.
    const AFX_MSGMAP_ENTRY *FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
};

#define DECLARE_MESSAGE_MAP() \
public: \
    static const AFX_MSGMAP *GetThisMessageMap(); \
    const AFX_MSGMAP *GetMessageMap() const override; \
\
protected:

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP *theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP *theClass::GetThisMessageMap() \
    { \
        using ThisClass [[maybe_unused]] = theClass; \
        using TheBaseClass = baseClass; \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {
#define END_MESSAGE_MAP() \
    { \
        0, 0, 0, 0, nullptr \
    } \
    } \
    ; \
    static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, &messageEntries[0] }; \
    return &messageMap; \
    }

// An entry whose handler returns nothing: call is the handler with its arguments, which it
// makes of wParam and lParam.
#define AFX_MSGMAP_CALL(message, code, id, call) AFX_MSGMAP_RANGE_CALL(message, code, id, id, call)
#define AFX_MSGMAP_RANGE_CALL(message, code, id, lastId, call) \
    { static_cast<UINT>(message), static_cast<UINT>(code), static_cast<UINT>(id), \
      static_cast<UINT>(lastId), \
      [](CCmdTarget *pTarget, [[maybe_unused]] WPARAM wParam, \
         [[maybe_unused]] LPARAM lParam) -> LRESULT { \
          static_cast<ThisClass *>(pTarget)->call; \
          return 0; \
      } },

#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    AFX_MSGMAP_CALL(WM_COMMAND, wNotifyCode, id, memberFxn())

#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_COMMAND_RANGE(id, lastId, memberFxn) \
    AFX_MSGMAP_RANGE_CALL(WM_COMMAND, 0, id, lastId, memberFxn(static_cast<UINT>(wParam)))
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
