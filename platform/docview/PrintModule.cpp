/*
 * Hands Qt's print dialog and print preview to its caller as a table of functions behind one C
 * entry point, all working on one shared printer.
 */
#include "platform/docview/PrintModule_p.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QString>

namespace {

QPrinter *printer()
{
    // Made at first use, since QPrinter needs the application object to exist.
    static QPrinter s_printer(QPrinter::HighResolution);
    return &s_printer;
}

QPaintDevice *device(QPrinter *pPrinter) { return pPrinter; }

bool runPrintDialog(QWidget *pOwner, const QString &strTitle)
{
    QPrintDialog dialog(printer(), pOwner);
    dialog.setWindowTitle(strTitle);
    return dialog.exec() == QDialog::Accepted;
}

void runPreview(QWidget *pOwner, const QString &strTitle, const AfxPaintPage &paint)
{
    QPrintPreviewDialog dialog(printer(), pOwner);
    dialog.setWindowTitle(strTitle);
    // Capturing paint by reference holds because exec returns only once the preview is closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter *pPrinter) { paint(pPrinter); });
    dialog.exec();
}

const AfxPrintModule g_module = { printer, device, runPrintDialog, runPreview };

} // namespace

extern "C" __attribute__((visibility("default"))) const AfxPrintModule *velto_print_module()
{
    return &g_module;
}
