// A window's text through CWnd on the kinds of window the form is made of besides its boxes
// (whose text the form checks as it changes, tests/exchange): what SetWindowText sets is what
// the window shows and what GetWindowText gives back.

#include "platform/window/QtHandle.h"
#include "platform/window/Wnd.h"
#include "res/resource.h"
#include "tests/support/FormFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QTest>

namespace {

QWidget *windowOfKind(const FormFixture &form, const QString &strKind)
{
    QWidget *pForm = AfxWidget(form.view());
    if (strKind == QLatin1String("label"))
        return pForm->findChild<QLabel *>();
    if (strKind == QLatin1String("group box"))
        return pForm->findChild<QGroupBox *>();
    return AfxWidget(form.frame());
}

QString shownText(const QWidget *pWidget)
{
    if (auto *pLabel = qobject_cast<const QLabel *>(pWidget))
        return pLabel->text();
    if (auto *pGroup = qobject_cast<const QGroupBox *>(pWidget))
        return pGroup->title();
    return pWidget->windowTitle();
}

} // namespace

class TestWindowText : public QObject
{
    Q_OBJECT

private slots:
    void setThenGet_data();
    void setThenGet();
    void noItemForAnUnknownId();
};

void TestWindowText::setThenGet_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("label") << QStringLiteral("label");
    QTest::newRow("group box") << QStringLiteral("group box");
    QTest::newRow("frame") << QStringLiteral("frame");
}

void TestWindowText::setThenGet()
{
    QFETCH(QString, kind);
    FormFixture form(false);
    QWidget *pWidget = windowOfKind(form, kind);
    QVERIFY(pWidget);
    CWnd *pWnd = CWnd::FromHandle(AfxHandleOf(pWidget));
    QVERIFY(pWnd);

    const QString strText = QStringLiteral("Gold leaf \u00e9 0.5");
    pWnd->SetWindowText(strText.toUtf8().constData());
    QCOMPARE(shownText(pWidget), strText);
    CString strRead;
    pWnd->GetWindowText(strRead);
    QCOMPARE(QString::fromUtf8(static_cast<const char *>(strRead)), strText);

    pWnd->SetWindowText(nullptr);
    QCOMPARE(shownText(pWidget), QString());
}

void TestWindowText::noItemForAnUnknownId()
{
    // A look-up that found the nearest or the last control instead would pass every other test.
    FormFixture form(false);
    QVERIFY(form.view()->GetDlgItem(IDC_AMB_R));
    QCOMPARE(form.view()->GetDlgItem(-12345), nullptr);
    QCOMPARE(form.frame()->GetDlgItem(IDC_AMB_R), nullptr);
}

QTEST_MAIN(TestWindowText)
#include "tst_windowtext.moc"
