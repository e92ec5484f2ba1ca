#include "platform/Menu.h"
#include "platform/QtHandle.h"
#include "res/resource.h"
#include "tests/support/FormFixture.h"
#include "tests/support/PopupMenu.h"
#include "tests/support/TestMain.h"

#include <QEvent>
#include <QTest>

namespace {

// Counts the paints of one widget; the form's own background is painted whenever the frame
// is, as it lies under every control.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *pWidget)
    {
        pWidget->installEventFilter(this);
    }
    int m_nPaints = 0;

protected:
    bool eventFilter(QObject *pObject, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            ++m_nPaints;
        return QObject::eventFilter(pObject, pEvent);
    }
};

struct Settings
{
    int nShape;
    int bSmooth;
    int nBackground;
    bool operator==(const Settings &other) const
    {
        return nShape == other.nShape && bSmooth == other.bSmooth
               && nBackground == other.nBackground;
    }
};

Settings settingsOf(const CMainFrame *pFrame)
{
    return { pFrame->m_nShape, pFrame->m_bSmooth, pFrame->m_nBackground };
}

const QStringList kDisplayItems = { "Smooth",      "Flat",       "Box",        "Sphere",
                                    "Surface",     "Black Backg", "Gray Backg", "White Backg" };

// Opens the display menu at a point of the frame, as the preview opens it, and answers it.
PopupSnapshot openDisplayMenu(CMainFrame *pFrame, const QString &strChoose = QString())
{
    CMenu menu;
    menu.Attach(LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCE(IDR_DISPLAY_MENU), RT_MENU),
                          MAKEINTRESOURCE(IDR_DISPLAY_MENU)));
    CMenu *pPopup = menu.GetSubMenu(0);
    const QPoint where = AfxWidget(pFrame)->mapToGlobal(QPoint(50, 50));
    return answerPopup(
        [&]() { pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, where.x(), where.y(), pFrame); },
        strChoose);
}

} // namespace

Q_DECLARE_METATYPE(Settings)

class TestDisplayMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsSmoothSphereOnGray();
    void choosingAnItem_data();
    void choosingAnItem();
    void repaintsOnlyWhatChanged_data();
    void repaintsOnlyWhatChanged();
};

void TestDisplayMenu::initTestCase()
{
    // A blinking cursor would repaint the form on its own.
    QApplication::setCursorFlashTime(0);
}

void TestDisplayMenu::startsSmoothSphereOnGray()
{
    FormFixture fixture;
    QCOMPARE(settingsOf(fixture.frame()), (Settings{ 0, 1, 1 }));

    const PopupSnapshot snapshot = openDisplayMenu(fixture.frame());
    QVERIFY(snapshot.bShown);
    QCOMPARE(snapshot.items, kDisplayItems);
    QCOMPARE(snapshot.checked, (QStringList{ "Smooth", "Sphere", "Gray Backg" }));
    QCOMPARE(snapshot.enabled, kDisplayItems);
}

void TestDisplayMenu::choosingAnItem_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QStringList>("checked");

    QTest::newRow("Sphere at start") << QStringList{ "Sphere" } << Settings{ 0, 1, 1 }
                                     << QStringList{ "Smooth", "Sphere", "Gray Backg" };
    QTest::newRow("Smooth at start") << QStringList{ "Smooth" } << Settings{ 0, 1, 1 }
                                     << QStringList{ "Smooth", "Sphere", "Gray Backg" };
    QTest::newRow("Gray Backg at start")
        << QStringList{ "Gray Backg" } << Settings{ 0, 1, 1 }
        << QStringList{ "Smooth", "Sphere", "Gray Backg" };
    QTest::newRow("Flat") << QStringList{ "Flat" } << Settings{ 0, 0, 1 }
                          << QStringList{ "Flat", "Sphere", "Gray Backg" };
    QTest::newRow("Flat twice: the second stores nothing")
        << QStringList{ "Flat", "Flat" } << Settings{ 0, 0, 1 }
        << QStringList{ "Flat", "Sphere", "Gray Backg" };
    QTest::newRow("Flat, then Smooth") << QStringList{ "Flat", "Smooth" } << Settings{ 0, 1, 1 }
                                       << QStringList{ "Smooth", "Sphere", "Gray Backg" };
    QTest::newRow("Box") << QStringList{ "Box" } << Settings{ 1, 1, 1 }
                         << QStringList{ "Smooth", "Box", "Gray Backg" };
    QTest::newRow("Surface") << QStringList{ "Surface" } << Settings{ 2, 1, 1 }
                             << QStringList{ "Smooth", "Surface", "Gray Backg" };
    QTest::newRow("Surface, then Sphere")
        << QStringList{ "Surface", "Sphere" } << Settings{ 0, 1, 1 }
        << QStringList{ "Smooth", "Sphere", "Gray Backg" };
    QTest::newRow("Black Backg") << QStringList{ "Black Backg" } << Settings{ 0, 1, 0 }
                                 << QStringList{ "Smooth", "Sphere", "Black Backg" };
    QTest::newRow("White Backg") << QStringList{ "White Backg" } << Settings{ 0, 1, 2 }
                                 << QStringList{ "Smooth", "Sphere", "White Backg" };
    QTest::newRow("one of each group") << QStringList{ "White Backg", "Box", "Flat" }
                                       << Settings{ 1, 0, 2 }
                                       << QStringList{ "Flat", "Box", "White Backg" };
}

void TestDisplayMenu::choosingAnItem()
{
    QFETCH(QStringList, choices);
    QFETCH(Settings, settings);
    QFETCH(QStringList, checked);

    FormFixture fixture;
    for (const QString &strChoice : choices)
        QVERIFY(openDisplayMenu(fixture.frame(), strChoice).bChosen);
    QCOMPARE(settingsOf(fixture.frame()), settings);

    const PopupSnapshot snapshot = openDisplayMenu(fixture.frame());
    QCOMPARE(snapshot.checked, checked);
    QCOMPARE(snapshot.enabled, kDisplayItems);
}

void TestDisplayMenu::repaintsOnlyWhatChanged_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("repainted");

    QTest::newRow("Sphere at start") << QList<int>{} << ID_SPHERE << false;
    QTest::newRow("Smooth at start") << QList<int>{} << ID_SMOOTH << false;
    QTest::newRow("Gray Backg at start") << QList<int>{} << ID_GRAY_BACKG << false;
    QTest::newRow("Flat") << QList<int>{} << ID_FLAT << true;
    QTest::newRow("Flat again") << QList<int>{ ID_FLAT } << ID_FLAT << false;
    QTest::newRow("Smooth after Flat") << QList<int>{ ID_FLAT } << ID_SMOOTH << true;
    QTest::newRow("Box") << QList<int>{} << ID_BOX << true;
    QTest::newRow("Box again") << QList<int>{ ID_BOX } << ID_BOX << false;
    QTest::newRow("Surface") << QList<int>{} << ID_SURFACE << true;
    QTest::newRow("Black Backg") << QList<int>{} << ID_BLACK_BACKG << true;
    QTest::newRow("White Backg") << QList<int>{} << ID_WHITE_BACKG << true;
    QTest::newRow("White Backg again") << QList<int>{ ID_WHITE_BACKG } << ID_WHITE_BACKG << false;
}

void TestDisplayMenu::repaintsOnlyWhatChanged()
{
    QFETCH(QList<int>, before);
    QFETCH(int, command);
    QFETCH(bool, repainted);

    FormFixture fixture;
    CMainFrame *pFrame = fixture.frame();
    for (int nBefore : before)
        pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nBefore), 0), 0);
    QCoreApplication::processEvents();
    PaintCounter counter(AfxClientWidget(fixture.view()));

    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
    // Counted before any event is processed: a repaint comes within the handler or not at all.
    QCOMPARE(counter.m_nPaints > 0, repainted);
    QCoreApplication::processEvents();
    QCOMPARE(counter.m_nPaints > 0, repainted);
}

VELTO_TEST_MAIN(TestDisplayMenu)

#include "tst_displaymenu.moc"
