#pragma once

// The application's printer, which the print dialog, print setup and direct printing all use:
// for the seam's printing and for the tests, which point it at a PDF file, never for the
// program above the seam.
// Leaves out: several printers at once, the printer's device context for GDI drawing.

class QPrinter;
struct AfxPrintModule;

// The printing module (PrintModule_p.h), loaded on first use; null, said on stderr once, when
// it cannot be loaded.
const AfxPrintModule *AfxPrintFunctions();

// Made on first use with the system's default printer, kept until the process ends; null
// without the printing module.
QPrinter *AfxGetPrinter();

// Whether the last printing job that started reached its end.
bool AfxLastPrintSucceeded();
void AfxSetLastPrintSucceeded(bool bSucceeded);
