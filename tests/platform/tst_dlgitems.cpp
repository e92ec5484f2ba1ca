// A window's controls by id: GetDlgItem gives the first child in order that has the id, also
// after a look-up has been made and the children have changed since.

#include "platform/window/QtHandle.h"
#include "platform/window/Wnd.h"

#include <QTest>
#include <QWidget>

#include <memory>

namespace {

constexpr int kSharedId = 7;

// A parent with two children of the same id, first and second in order, and a child of
// another id; every object goes with its widget.
struct Family
{
    Family()
    {
        AfxAttachWindow(&parent, new QWidget, 0, AfxOwnership::ObjectOwnsWindow);
        pFirst = child(kSharedId);
        pSecond = child(kSharedId);
        pOther = child(kSharedId + 1);
    }

    CWnd *child(int nID) const
    {
        auto *pWnd = new CWnd;
        AfxAttachWindow(pWnd, new QWidget(AfxWidget(&parent)), nID, AfxOwnership::WindowOwnsObject);
        return pWnd;
    }

    CWnd parent;
    CWnd *pFirst = nullptr;
    CWnd *pSecond = nullptr;
    CWnd *pOther = nullptr;
};

} // namespace

class TestDlgItems : public QObject
{
    Q_OBJECT

private slots:
    void firstInOrder();
    void afterChange_data();
    void afterChange();
};

void TestDlgItems::firstInOrder()
{
    Family family;
    QCOMPARE(family.parent.GetDlgItem(kSharedId), family.pFirst);
    QCOMPARE(family.parent.GetDlgItem(kSharedId + 1), family.pOther);
    QCOMPARE(family.parent.GetDlgItem(kSharedId + 2), nullptr);
    // A child's own children are not the parent's.
    QCOMPARE(family.pOther->GetDlgItem(kSharedId), nullptr);
}

void TestDlgItems::afterChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first raised") << QStringLiteral("raise first") << QStringLiteral("second");
    QTest::newRow("second lowered") << QStringLiteral("lower second") << QStringLiteral("second");
    QTest::newRow("first destroyed") << QStringLiteral("destroy first") << QStringLiteral("second");
    QTest::newRow("first moved away")
        << QStringLiteral("move first away") << QStringLiteral("second");
    QTest::newRow("first's object replaced")
        << QStringLiteral("replace first's object") << QStringLiteral("replacement");
    QTest::newRow("first's object gone")
        << QStringLiteral("delete first's object") << QStringLiteral("second");
    QTest::newRow("first's object gone after a look-up")
        << QStringLiteral("look up and delete first's object") << QStringLiteral("second");
    QTest::newRow("new child put first")
        << QStringLiteral("add child first") << QStringLiteral("new child");
    QTest::newRow("new child last") << QStringLiteral("add child last") << QStringLiteral("first");
}

void TestDlgItems::afterChange()
{
    QFETCH(QString, change);
    QFETCH(QString, expected);
    Family family;
    QCOMPARE(family.parent.GetDlgItem(kSharedId), family.pFirst);

    QWidget *pFirst = AfxWidget(family.pFirst);
    QWidget elsewhere;
    std::unique_ptr<CWnd> pReplacement;
    CWnd *pNewChild = nullptr;
    if (change == QLatin1String("raise first")) {
        pFirst->raise();
    } else if (change == QLatin1String("lower second")) {
        AfxWidget(family.pSecond)->lower();
    } else if (change == QLatin1String("destroy first")) {
        family.pFirst->DestroyWindow();
    } else if (change == QLatin1String("move first away")) {
        pFirst->setParent(&elsewhere);
    } else if (change == QLatin1String("replace first's object")) {
        pReplacement = std::make_unique<CWnd>();
        QVERIFY(AfxSubclassWindow(pReplacement.get(), family.pFirst->m_hWnd));
    } else if (change.endsWith(QLatin1String("delete first's object"))) {
        // The widget stays without an object: no window of ours any more.
        pReplacement = std::make_unique<CWnd>();
        QVERIFY(AfxSubclassWindow(pReplacement.get(), family.pFirst->m_hWnd));
        // An index made while the object lived must not outlive it.
        if (change.startsWith(QLatin1String("look up")))
            QCOMPARE(family.parent.GetDlgItem(kSharedId), pReplacement.get());
        pReplacement.reset();
    } else {
        pNewChild = family.child(kSharedId);
        if (change == QLatin1String("add child first"))
            AfxWidget(pNewChild)->stackUnder(pFirst);
    }

    CWnd *pExpected = family.pFirst;
    if (expected == QLatin1String("second"))
        pExpected = family.pSecond;
    else if (expected == QLatin1String("replacement"))
        pExpected = pReplacement.get();
    else if (expected == QLatin1String("new child"))
        pExpected = pNewChild;
    QCOMPARE(family.parent.GetDlgItem(kSharedId), pExpected);
    QCOMPARE(family.parent.GetDlgItem(kSharedId + 1), family.pOther);
}

QTEST_MAIN(TestDlgItems)
#include "tst_dlgitems.moc"
