#include "platform/docview/Printer.h"

#include <QPrinter>

namespace {

bool g_bLastPrintSucceeded = false;

} // namespace

QPrinter *AfxGetPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return &printer;
}

bool AfxLastPrintSucceeded() { return g_bLastPrintSucceeded; }

void AfxSetLastPrintSucceeded(bool bSucceeded) { g_bLastPrintSucceeded = bSucceeded; }
