#include "platform/docview/Printer_p.h"

#include "platform/core/Printf.h"
#include "platform/docview/PrintModule_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <dlfcn.h>

namespace {

bool g_bLastPrintSucceeded = false;

// The installed module lies in the program's library folder; a program of the build tree, a
// test's included, takes the one the build made.
const AfxPrintModule *loadPrintModule()
{
    const QString strProgramDir = QCoreApplication::applicationDirPath();
    QStringList candidates{ strProgramDir + QStringLiteral("/" VELTO_PRINT_MODULE_FROM_BINDIR) };
    // Only a program inside the build tree may take the build's module: an installed one
    // would otherwise load whatever a stranger puts at that path on this machine.
    const QString strBuildTree = QDir(QStringLiteral(VELTO_BUILD_TREE)).canonicalPath();
    if (!strBuildTree.isEmpty() && strProgramDir.startsWith(strBuildTree + QLatin1Char('/')))
        candidates << QStringLiteral(VELTO_PRINT_MODULE_BUILT);
    for (const QString &strPath : candidates) {
        void *pHandle = ::dlopen(strPath.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!pHandle)
            continue;
        using Entry = const AfxPrintModule *(*)();
        if (const auto pEntry = reinterpret_cast<Entry>(::dlsym(pHandle, "velto_print_module")))
            return pEntry();
        ::dlclose(pHandle);
    }
    AfxPrintErrorLine(
        "printing is not available: the printing module " VELTO_PRINT_MODULE_FROM_BINDIR
        " is missing");
    return nullptr;
}

} // namespace

const AfxPrintModule *AfxPrintFunctions()
{
    static const AfxPrintModule *s_pModule = loadPrintModule();
    return s_pModule;
}

QPrinter *AfxGetPrinter()
{
    const AfxPrintModule *pModule = AfxPrintFunctions();
    return pModule ? pModule->pPrinter() : nullptr;
}

bool AfxLastPrintSucceeded() { return g_bLastPrintSucceeded; }

void AfxSetLastPrintSucceeded(bool bSucceeded) { g_bLastPrintSucceeded = bSucceeded; }
