#pragma once

// What the printing module offers the seam: Qt's print support is a library that a start
// would otherwise load and relocate before its first frame, so the dialogs and the printer
// live in a module of their own (velto-print.so), loaded on the first print (Printer.cpp).
// Leaves out: anything of the seam's own; the module knows only Qt.

#include <functional>

class QPaintDevice;
class QPrinter;
class QString;
class QWidget;

// Paints the page on a device of the printer; false when the page could not be painted.
using AfxPaintPage = std::function<bool(QPaintDevice *pDevice)>;

struct AfxPrintModule
{
    // The application's printer, made on first use with the system's default printer.
    QPrinter *(*pPrinter)();
    // The printer as the device a painter draws on.
    QPaintDevice *(*pDevice)(QPrinter *pPrinter);
    // The print dialog on the application's printer, over pOwner; true when accepted.
    bool (*pRunPrintDialog)(QWidget *pOwner, const QString &strTitle);
    // The preview of the application's printer, over pOwner, painting its pages by paint.
    void (*pRunPreview)(QWidget *pOwner, const QString &strTitle, const AfxPaintPage &paint);
};

// The module's one exported symbol.
extern "C" const AfxPrintModule *velto_print_module();
