/*
 * Opens the form's modal material dialog through its menu command, works it with simulated mouse
 * and key events, and checks both the list and the form behind it. Tests hand runModal two
 * callbacks: one opens the dialog, the other acts on it while it is open and copies what it sees
 * into the test's locals for comparison afterwards. The form is compared as a whole FormState,
 * against either a small table of presets or a snapshot taken before the opening. A second opening
 * then shows which row the dialog remembers.
 */
#include "materials/MaterialTable.h"
#include "res/resource.h"
#include "tests/support/FormFixture.h"
#include "tests/support/FormState.h"
#include "tests/support/MenuNumbers.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestMain.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace {

// What the user acts on in the open dialog.
struct MaterialDialog
{
    QDialog *pDialog = nullptr;
    QLineEdit *pField = nullptr;
    QListWidget *pList = nullptr;
    QPushButton *pOk = nullptr;
    QPushButton *pCancel = nullptr;

    // The buttons are told apart by their exact text, so a changed caption leaves its pointer
    // null, as does a field or list that is not found.
    explicit MaterialDialog(QDialog *pOpen)
        : pDialog(pOpen),
          pField(pOpen->findChild<QLineEdit *>()),
          pList(pOpen->findChild<QListWidget *>())
    {
        for (QPushButton *pButton : pOpen->findChildren<QPushButton *>()) {
            if (pButton->text() == QLatin1String("OK"))
                pOk = pButton;
            else if (pButton->text() == QLatin1String("Cancel"))
                pCancel = pButton;
        }
    }
    // The methods below use pList unchecked, so a test that relies on them asks this first.
    bool complete() const { return pField && pList && pOk && pCancel; }

    QStringList names() const
    {
        QStringList names;
        for (int i = 0; i < pList->count(); ++i)
            names << pList->item(i)->text();
        return names;
    }
    // The list's selected row, or -1.
    int selectedRow() const
    {
        // Goes by the selection and not the current row, because Qt can keep a current item that
        // is not selected. None or several selected both give -1.
        const QList<QListWidgetItem *> selected = pList->selectedItems();
        return selected.size() == 1 ? pList->row(selected.first()) : -1;
    }
    // The point is in viewport coordinates, so clicks at it must be sent to pList->viewport() and
    // not to the list itself. An unknown name gives (-1, -1), which lies outside the viewport.
    QPoint pointOf(const QString &strName) const
    {
        // value(0) yields a null pointer when nothing matches, where first() would need a
        // non-empty list.
        QListWidgetItem *pItem = pList->findItems(strName, Qt::MatchExactly).value(0);
        if (!pItem)
            return QPoint(-1, -1);
        // Scrolling comes first: visualItemRect depends on the scroll position, and a row out of
        // sight would give a point that no click can reach.
        pList->scrollToItem(pItem);
        return pList->visualItemRect(pItem).center();
    }
};

// Both enums travel through the test data as int, so the columns need no metatype of their own.
enum class Confirm { ClickOk, PressEnter };
enum class Dismiss { ClickCancel, PressEsc, CloseBox };

void openFromMenu(FormFixture &form)
{
    // As the menu item sends it; the frame routes it to the view.
    form.frame()->SendMessage(WM_COMMAND, kSelectPredefined, 0);
}

// A preset as the form shows it once applied: its ten values (the table's, the shininess its
// fraction times 128 in single precision), their boxes' texts and the sliders' positions
// (truncated, colours times 100).
struct PresetForm
{
    int nRow;
    // Float literals widened to double: 0.0215f is kept as the nearest single-precision number,
    // not as the double 0.0215. The order is ambient, diffuse and specular, red, green and blue in
    // each, then shininess; codeOf relies on the same order in boxTexts.
    QList<double> values;
    QStringList boxTexts;
    QList<int> positions;
};

// Holds just the rows that confirmedChoiceIsApplied expects to be applied; a new data row with
// another preset needs its entry here. In row 6, for example, the shininess 27.8974361 is shown
// with six significant digits as 27.8974, and its slider stands at 27.
const PresetForm kPresetForms[] = {
    { 0,
      { 0.0215f, 0.1745f, 0.0215f, 0.07568f, 0.61424f, 0.07568f, 0.633f, 0.727811f, 0.633f,
        76.8000031f },
      { "0.0215", "0.1745", "0.0215", "0.07568", "0.61424", "0.07568", "0.633", "0.727811", "0.633",
        "76.8" },
      { 2, 17, 2, 7, 61, 7, 63, 72, 63, 76 } },
    { 2,
      { 0.05375f, 0.05f, 0.06625f, 0.18275f, 0.17f, 0.22525f, 0.332741f, 0.328634f, 0.346435f,
        38.4000015f },
      { "0.05375", "0.05", "0.06625", "0.18275", "0.17", "0.22525", "0.332741", "0.328634",
        "0.346435", "38.4" },
      { 5, 5, 6, 18, 17, 22, 33, 32, 34, 38 } },
    { 6,
      { 0.329412f, 0.223529f, 0.027451f, 0.780392f, 0.568627f, 0.113725f, 0.992157f, 0.941176f,
        0.807843f, 27.8974361f },
      { "0.329412", "0.223529", "0.027451", "0.780392", "0.568627", "0.113725", "0.992157",
        "0.941176", "0.807843", "27.8974" },
      { 32, 22, 2, 78, 56, 11, 99, 94, 80, 27 } },
    { 10,
      { 0.24725f, 0.1995f, 0.0745f, 0.75164f, 0.60648f, 0.22648f, 0.628281f, 0.555802f, 0.366065f,
        51.2000008f },
      { "0.24725", "0.1995", "0.0745", "0.75164", "0.60648", "0.22648", "0.628281", "0.555802",
        "0.366065", "51.2" },
      { 24, 19, 7, 75, 60, 22, 62, 55, 36, 51 } },
};

// The code text of those boxes with the view's own names, CR LF between its nine lines.
QString codeOf(const QStringList &boxes)
{
    // The arg overload for several strings takes at most nine, so the tenth text goes in with a
    // second call, which finds %10 as the only marker left. The f after each marker stays as the
    // float suffix: "0.0215" becomes 0.0215f. Texts are inserted as they are, which suits these
    // presets because each has a decimal point; the form writes a whole number such as 1 as 1.0f.
    return QStringLiteral("/* comment the material*/\r\n"
                          "GLfloat amb[]={%1f,%2f,%3f,1.0f};\r\n"
                          "GLfloat diff[]={%4f,%5f,%6f,1.0f};\r\n"
                          "GLfloat spec[]={%7f,%8f,%9f,1.0f};\r\n"
                          "GLfloat shine=%10f;\r\n"
                          "glMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,amb);\r\n"
                          "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,diff);\r\n"
                          "glMaterialfv(GL_FRONT_AND_BACK,GL_SPECULAR,spec);\r\n"
                          "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,shine);")
        .arg(boxes[0], boxes[1], boxes[2], boxes[3], boxes[4], boxes[5], boxes[6], boxes[7],
             boxes[8])
        .arg(boxes[9]);
}

// The form as it is once preset nRow has been applied to the start-up form.
FormState stateWithPreset(const FormFixture &form, int nRow)
{
    // Starts from the form as it stands at the call, so whatever FormState holds beyond the four
    // parts replaced below is expected to come through the dialog unchanged.
    FormState state = formState(form);
    for (const PresetForm &preset : kPresetForms) {
        if (preset.nRow != nRow)
            continue;
        // The list holds the ten values first and the ten slider positions after them, twenty
        // numbers in all.
        state.members = preset.values;
        for (int nPos : preset.positions)
            state.members << nPos;
        state.boxTexts = preset.boxTexts;
        state.sliderPositions = preset.positions;
        state.strCode = codeOf(preset.boxTexts);
        return state;
    }
    // qFatal ends the program, so a preset without an entry cannot pass by being compared with an
    // unchanged form.
    qFatal("no expected form for preset %d", nRow);
    return state;
}

// Applies preset nRow as if it had been confirmed in the dialog before.
void chooseBefore(FormFixture &form, int nRow)
{
    CVeltoView *pView = form.view();
    // Sets the dialog's remembered row directly, without opening it; -1 stands for no selection.
    // UpdateData(FALSE) copies the members to the controls, so it has to follow ApplyPreset.
    pView->m_dlgMaterial.m_nSelected = nRow;
    pView->ApplyPreset(nRow);
    pView->UpdateData(FALSE);
    pView->Refresh();
}

// The list's selection at the next opening; closes with Esc.
int selectionAtNextOpening(FormFixture &form)
{
    // selectedRow() never returns -2, so a dialog that did not open cannot be mistaken for one
    // with nothing selected (-1).
    int nRow = -2;
    runModal([&form]() { openFromMenu(form); },
             [&nRow](QDialog *pDialog) {
                 nRow = MaterialDialog(pDialog).selectedRow();
                 QTest::keyClick(pDialog->focusWidget(), Qt::Key_Escape);
             });
    return nRow;
}

} // namespace

class MaterialDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void firstOpeningListsTheTableWithEmeraldSelected();
    void confirmedChoiceIsApplied_data();
    void confirmedChoiceIsApplied();
    void dismissChangesNothing_data();
    void dismissChangesNothing();
    void manyOpeningsKeepTwentyEightEntries();
    void everyNameShowsWhole();
};

void MaterialDialogTest::firstOpeningListsTheTableWithEmeraldSelected()
{
    FormFixture form;
    QStringList tableNames;
    for (const CString &strName : g_materialNames)
        tableNames << QString::fromUtf8(static_cast<const char *>(strName));

    QString strCaption;
    QStringList names;
    int nSelected = -2;
    QString strField;
    bool bOkIsDefault = false;
    // The callback copies everything out while the dialog exists; its widgets are not touched
    // after runModal returns.
    const ModalRun run = runModal([&form]() { openFromMenu(form); },
                                  [&](QDialog *pDialog) {
                                      const MaterialDialog dialog(pDialog);
                                      // A failing check here returns from the callback only, not
                                      // from the test, and the key press that closes the dialog is
                                      // then not reached.
                                      QVERIFY(dialog.complete());
                                      strCaption = pDialog->windowTitle();
                                      names = dialog.names();
                                      nSelected = dialog.selectedRow();
                                      strField = dialog.pField->text();
                                      bOkIsDefault = dialog.pOk->isDefault();
                                      QTest::keyClick(pDialog->focusWidget(), Qt::Key_Escape);
                                  });

    QVERIFY(run.bShown);
    QVERIFY(!run.bLeftOpen);
    QCOMPARE(strCaption, QStringLiteral("Materialvalg"));
    QCOMPARE(names.size(), 28);
    QCOMPARE(names, tableNames);
    QCOMPARE(names.first(), QStringLiteral("EMERALD"));
    QCOMPARE(names.last(), QStringLiteral("COOL_WHITE"));
    // No choice was made on this form before, so row 0 is the dialog's own starting selection.
    QCOMPARE(nSelected, 0);
    QCOMPARE(strField, QStringLiteral("EMERALD"));
    QVERIFY(bOkIsDefault);
}

void MaterialDialogTest::confirmedChoiceIsApplied_data()
{
    // Row applied to the form and remembered by the dialog before the opening.
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("clicked"); // a name clicked in the list, or none
    QTest::addColumn<QString>("doubleClicked");
    QTest::addColumn<QString>("typed"); // keys typed into the field
    QTest::addColumn<int>("downKeys");  // Down pressed in the field
    QTest::addColumn<int>("confirm");
    // applied and selectedAfter differ only where nothing is selected at OK: preset 0 is applied,
    // while the remembered row stays -1.
    QTest::addColumn<int>("applied");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QString>("shineText");
    QTest::addColumn<int>("shinePosition");

    QTest::newRow("GOLD clicked and OK applies row 10 and is selected next time")
        << 0 << "GOLD"
        << ""
        << "" << 0 << int(Confirm::ClickOk) << 10 << 10 << "51.2" << 51;
    QTest::newRow("BRASS shows 27.8974 at position 27")
        << 0 << "BRASS"
        << ""
        << "" << 0 << int(Confirm::ClickOk) << 6 << 6 << "27.8974" << 27;
    // Starts from GOLD, row 10, so the move to row 6 must come from the typed letters, which match
    // in spite of their lower case.
    QTest::newRow("typing bra selects BRASS and Enter presses OK")
        << 10 << ""
        << ""
        << "bra" << 0 << int(Confirm::PressEnter) << 6 << 6 << "27.8974" << 27;
    QTest::newRow("Down twice from EMERALD selects OBSIDIAN and Enter presses OK")
        << 0 << ""
        << ""
        << "" << 2 << int(Confirm::PressEnter) << 2 << 2 << "38.4" << 38;
    QTest::newRow("a double-clicked name leaves the dialog open until OK")
        << 0 << ""
        << "GOLD"
        << "" << 0 << int(Confirm::ClickOk) << 10 << 10 << "51.2" << 51;
    // The "x" leaves no row selected. Starting from GOLD makes the effect visible: the shininess
    // has to change from 51.2 to 76.8, while starting from EMERALD would look the same whether or
    // not anything was applied.
    QTest::newRow("OK with nothing selected applies EMERALD and keeps -1")
        << 10 << ""
        << ""
        << "x" << 0 << int(Confirm::ClickOk) << 0 << -1 << "76.8" << 76;
    QTest::newRow("Enter with nothing selected does the same")
        << 10 << ""
        << ""
        << "x" << 0 << int(Confirm::PressEnter) << 0 << -1 << "76.8" << 76;
}

void MaterialDialogTest::confirmedChoiceIsApplied()
{
    QFETCH(int, before);
    QFETCH(QString, clicked);
    QFETCH(QString, doubleClicked);
    QFETCH(QString, typed);
    QFETCH(int, downKeys);
    QFETCH(int, confirm);
    QFETCH(int, applied);
    QFETCH(int, selectedAfter);
    QFETCH(QString, shineText);
    QFETCH(int, shinePosition);

    FormFixture form;
    chooseBefore(form, before);
    // Built before the dialog opens, so that the parts taken over from the form predate everything
    // the dialog does.
    const FormState expected = stateWithPreset(form, applied);

    bool bOpenAfterDoubleClick = false;
    int nSelectedBeforeConfirm = -2;
    const ModalRun run
        = runModal([&form]() { openFromMenu(form); },
                   [&](QDialog *pDialog) {
                       const MaterialDialog dialog(pDialog);
                       QVERIFY(dialog.complete());
                       if (!clicked.isEmpty())
                           QTest::mouseClick(dialog.pList->viewport(), Qt::LeftButton, {},
                                             dialog.pointOf(clicked));
                       if (!doubleClicked.isEmpty()) {
                           QTest::mouseDClick(dialog.pList->viewport(), Qt::LeftButton, {},
                                              dialog.pointOf(doubleClicked));
                           // Lets a close that the double click might have queued take effect
                           // before visibility is read.
                           QCoreApplication::processEvents();
                           bOpenAfterDoubleClick = pDialog->isVisible();
                       }
                       // Ctrl+A selects the text already in the field, so the typed keys replace
                       // it instead of being added to it.
                       if (!typed.isEmpty()) {
                           QTest::mouseClick(dialog.pField, Qt::LeftButton);
                           QTest::keyClick(dialog.pField, Qt::Key_A, Qt::ControlModifier);
                           QTest::keyClicks(dialog.pField, typed);
                       }
                       // The click puts the focus in the field; each Down then moves the selection
                       // by one row, so two presses lead from row 0 to row 2.
                       if (downKeys > 0)
                           QTest::mouseClick(dialog.pField, Qt::LeftButton);
                       for (int i = 0; i < downKeys; ++i)
                           QTest::keyClick(dialog.pField, Qt::Key_Down);
                       // Read before confirming, since the list belongs to a dialog that is about
                       // to close.
                       nSelectedBeforeConfirm = dialog.selectedRow();
                       // Enter goes to whichever widget has the focus, not to OK, so this path
                       // also tests that the dialog passes the key on to its default button.
                       if (confirm == int(Confirm::ClickOk))
                           QTest::mouseClick(dialog.pOk, Qt::LeftButton);
                       else
                           QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                   });

    QVERIFY(run.bShown);
    QVERIFY(!run.bLeftOpen);
    if (!doubleClicked.isEmpty())
        QVERIFY(bOpenAfterDoubleClick);
    QCOMPARE(nSelectedBeforeConfirm, selectedAfter);
    QCOMPARE(form.view()->m_dlgMaterial.GetSelected(), selectedAfter);
    const FormState state = formState(form);
    QVERIFY2(state == expected, qPrintable(describe(state) + " instead of " + describe(expected)));
    // These literals come from the data row and not from kPresetForms, so they check the shininess
    // independently of that table.
    QCOMPARE(form.edit(IDC_SHINE)->text(), shineText);
    QCOMPARE(form.bar(IDC_SHINE_BAR)->value(), shinePosition);
    QCOMPARE(form.view()->m_nShinePos, shinePosition);
    // Opens the dialog once more: the stored row must also be the one the list shows.
    QCOMPARE(selectionAtNextOpening(form), selectedAfter);
}

void MaterialDialogTest::dismissChangesNothing_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("dismiss");

    // GOLD is never the starting row, so a click on it that leaked through a dismissal would show.
    QTest::newRow("Cancel after GOLD keeps EMERALD") << 0 << int(Dismiss::ClickCancel);
    QTest::newRow("Esc after GOLD keeps BRONZE") << 7 << int(Dismiss::PressEsc);
    QTest::newRow("close box after GOLD keeps EMERALD") << 0 << int(Dismiss::CloseBox);
    QTest::newRow("Cancel after GOLD keeps no selection") << -1 << int(Dismiss::ClickCancel);
}

void MaterialDialogTest::dismissChangesNothing()
{
    QFETCH(int, before);
    QFETCH(int, dismiss);

    FormFixture form;
    chooseBefore(form, before);
    // A snapshot serves here in place of kPresetForms, so the starting row may be one without an
    // entry there, such as 7 or -1.
    const FormState stateBefore = formState(form);

    const ModalRun run = runModal(
        [&form]() { openFromMenu(form); },
        [&](QDialog *pDialog) {
            const MaterialDialog dialog(pDialog);
            QVERIFY(dialog.complete());
            QTest::mouseClick(dialog.pList->viewport(), Qt::LeftButton, {}, dialog.pointOf("GOLD"));
            // Makes sure the click took hold; without a changed selection, an unchanged form would
            // prove nothing about dismissing.
            QCOMPARE(dialog.selectedRow(), 10);
            if (dismiss == int(Dismiss::ClickCancel))
                QTest::mouseClick(dialog.pCancel, Qt::LeftButton);
            else if (dismiss == int(Dismiss::PressEsc))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                pressCloseBox(pDialog);
        });

    QVERIFY(run.bShown);
    QVERIFY(!run.bLeftOpen);
    const FormState stateAfter = formState(form);
    QVERIFY2(stateAfter == stateBefore, qPrintable(describe(stateAfter)));
    QCOMPARE(form.view()->m_dlgMaterial.GetSelected(), before);
    QCOMPARE(selectionAtNextOpening(form), before);
}

void MaterialDialogTest::manyOpeningsKeepTwentyEightEntries()
{
    FormFixture form;
    QList<int> counts;
    // All openings use the same form and so the same dialog object. If each one added its names to
    // those already there, the counts would run 28, 56, 84.
    for (int nOpening = 0; nOpening < 12; ++nOpening) {
        runModal([&form]() { openFromMenu(form); },
                 [&](QDialog *pDialog) {
                     const MaterialDialog dialog(pDialog);
                     counts << dialog.pList->count();
                     // Alternately confirm and dismiss, so both ends of the dialog are passed.
                     if (nOpening % 2 == 0)
                         QTest::mouseClick(dialog.pOk, Qt::LeftButton);
                     else
                         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                 });
    }
    // Twelve copies of 28; with braces it would be a list of the two numbers 12 and 28. An opening
    // that never reached the callback leaves counts shorter and fails as well.
    QCOMPARE(counts, QList<int>(12, 28));
}

// The style cuts an entry's text with an ellipsis where it is wider than its row less the
// text margins: no name may come to that.
void MaterialDialogTest::everyNameShowsWhole()
{
    FormFixture form;
    QStringList cut;
    // Stays 0 if the dialog never opens. Without the check on it at the end, an empty list would
    // pass, as no name would be found cut.
    int nRows = 0;
    runModal([&form]() { openFromMenu(form); },
             [&](QDialog *pDialog) {
                 const MaterialDialog dialog(pDialog);
                 QListWidget *pList = dialog.pList;
                 // Qt's common style keeps this margin, the focus frame's plus one pixel, on both
                 // sides of an item's text.
                 const int nMargin
                     = pList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, pList)
                     + 1;
                 const QFontMetrics metrics(pList->font());
                 nRows = pList->count();
                 for (int i = 0; i < pList->count(); ++i) {
                     QListWidgetItem *pItem = pList->item(i);
                     pList->scrollToItem(pItem);
                     const QRect row = pList->visualItemRect(pItem);
                     // QRect::right() is the last pixel inside the rectangle, hence the + 1, and
                     // the viewport's last column is its width less 1. A row from 0 to 199 in a
                     // viewport 180 wide with a margin of 3 leaves 179 - 0 + 1 - 6 = 174 pixels.
                     const int nRoom = qMin(row.right(), pList->viewport()->width() - 1)
                         - row.left() + 1 - 2 * nMargin;
                     // Collects every name that is too wide instead of stopping at the first, so
                     // one failure message lists them all with both widths.
                     if (metrics.horizontalAdvance(pItem->text()) > nRoom)
                         cut << QStringLiteral("%1 (%2 > %3)")
                                    .arg(pItem->text())
                                    .arg(metrics.horizontalAdvance(pItem->text()))
                                    .arg(nRoom);
                 }
                 QTest::keyClick(pDialog->focusWidget(), Qt::Key_Escape);
             });
    QCOMPARE(nRows, 28);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
}

VELTO_TEST_MAIN(MaterialDialogTest)
#include "tst_materialdlg.moc"
