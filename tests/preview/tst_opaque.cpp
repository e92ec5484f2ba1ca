#include "PreviewSized.h"

#include "platform/window/ChildWindow.h"
#include "platform/window/QtHandle.h"
#include "res/resource.h"
#include "tests/support/PreviewFrame.h"
#include "tests/support/TestMain.h"

#include <QBackingStore>
#include <QTest>

// What the top-level window's store holds where the preview shows, in a store that keeps alpha
// as Wayland's does (premultiplied): a window of an alpha visual on the X server. A
// compositor that blends by alpha shows the desktop through a pixel that is not opaque, and
// the pixels around the preview are the form's, whatever path put the frame there.

namespace {

const QImage *storeImage(const QWidget *pTopLevel)
{
    QPaintDevice *pDevice = pTopLevel->backingStore()->paintDevice();
    return pDevice && pDevice->devType() == QInternal::Image ? static_cast<QImage *>(pDevice)
                                                             : nullptr;
}

// Raw words: a premultiplied pixel's alpha as it stands, which pixel() would not show.
int notOpaque(const QImage &store, const QRect &rect)
{
    int nCount = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto *pRow = reinterpret_cast<const QRgb *>(store.constScanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x)
            nCount += qAlpha(pRow[x]) != 255;
    }
    return nCount;
}

// The device pixels just outside rect, clockwise from its top-left corner.
QList<QRgb> ringAround(const QImage &store, const QRect &rect)
{
    const QRect ring = rect.adjusted(-1, -1, 1, 1);
    QList<QRgb> pixels;
    for (int y = ring.top(); y <= ring.bottom(); ++y) {
        for (int x = ring.left(); x <= ring.right(); ++x) {
            if (!rect.contains(x, y))
                pixels << store.pixel(x, y);
        }
    }
    return pixels;
}

} // namespace

class OpaqueTest : public QObject
{
    Q_OBJECT

private slots:
    void previewPixelsInTheStoreAreOpaque_data();
    void previewPixelsInTheStoreAreOpaque();
};

void OpaqueTest::previewPixelsInTheStoreAreOpaque_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("slider step read straight into the store") << QStringLiteral("step");
    QTest::newRow("widget above the preview, through Qt's paint") << QStringLiteral("cover");
    QTest::newRow("Qt's repaint, the frame fetched back") << QStringLiteral("repaint");
    QTest::newRow("new size, new textures") << QStringLiteral("resize");
}

void OpaqueTest::previewPixelsInTheStoreAreOpaque()
{
    QFETCH(QString, path);

    // The store keeps alpha only for a window made with an alpha visual, before it shows.
    FormFixture form(false);
    QWidget *pTopLevel = AfxWidget(form.frame());
    pTopLevel->setAttribute(Qt::WA_TranslucentBackground);
    form.frame()->ShowWindow(SW_SHOW);
    CPreviewWnd *pPreview = form.view()->m_pPreview;
    QVERIFY(WaitForPreviewExposed(pPreview));
    AfxChildWindow *pWindow = AfxChildWindow::FromWnd(pPreview);
    QVERIFY(pWindow->StoreKeepsAlpha());
    QTRY_VERIFY(!RedrawnPreviewFrame(pPreview).isNull());
    const QImage *pStore = storeImage(pTopLevel);
    QVERIFY(pStore);
    QVERIFY(pStore->hasAlphaChannel());
    const QList<QRgb> ring = ringAround(*pStore, pWindow->DeviceRect());

    QWidget cover(pWindow->parentWidget());
    CVeltoView *pView = form.view();
    const LPARAM lBar = reinterpret_cast<LPARAM>(pView->GetDlgItem(IDC_DIFF_R_BAR)->m_hWnd);
    if (path == QLatin1String("cover")) {
        cover.setAutoFillBackground(true);
        cover.setPalette(QPalette(Qt::red));
        cover.setGeometry(QRect(pWindow->geometry().center(), QSize(20, 20)));
        cover.show();
        cover.raise();
        QCoreApplication::processEvents();
    }
    if (path == QLatin1String("resize")) {
        pPreview->SetWindowPos(&CWnd::wndTop, 0, 0, 250, 170, 0);
        QTRY_COMPARE(RedrawnPreviewFrame(pPreview).size(), QSize(250, 170));
    } else if (path == QLatin1String("repaint")) {
        pView->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), lBar);
        pTopLevel->repaint();
    } else {
        pView->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), lBar);
    }

    pStore = storeImage(pTopLevel);
    QVERIFY(pStore);
    const QRect device = pWindow->DeviceRect();
    QCOMPARE(notOpaque(*pStore, device), 0);
    if (path != QLatin1String("resize"))
        QCOMPARE(ringAround(*pStore, device), ring);
}

VELTO_TEST_MAIN(OpaqueTest)

#include "tst_opaque.moc"
