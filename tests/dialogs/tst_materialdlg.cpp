#include "materials/MaterialTable.h"
#include "res/MenuIds.h"
#include "res/resource.h"
#include "tests/support/Expected.h"
#include "tests/support/FormFixture.h"
#include "tests/support/FormState.h"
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
        const QList<QListWidgetItem *> selected = pList->selectedItems();
        return selected.size() == 1 ? pList->row(selected.first()) : -1;
    }
    QPoint pointOf(const QString &strName) const
    {
        QListWidgetItem *pItem = pList->findItems(strName, Qt::MatchExactly).value(0);
        if (!pItem)
            return QPoint(-1, -1);
        pList->scrollToItem(pItem);
        return pList->visualItemRect(pItem).center();
    }
};

enum class Confirm { ClickOk, PressEnter };
enum class Dismiss { ClickCancel, PressEsc, CloseBox };

void openFromMenu(FormFixture &form)
{
    // As the menu item sends it; the frame routes it to the view.
    form.frame()->SendMessage(WM_COMMAND, ID_SELECT_PREDEFINED, 0);
}

// The form as it is once preset nRow has been applied to the start-up form.
FormState stateWithPreset(const FormFixture &form, int nRow)
{
    FormState state = formState(form);
    CVeltoView view;
    view.ApplyPreset(nRow);
    state.members = { view.m_fAmbR,
                      view.m_fAmbG,
                      view.m_fAmbB,
                      view.m_fDiffR,
                      view.m_fDiffG,
                      view.m_fDiffB,
                      view.m_fSpecR,
                      view.m_fSpecG,
                      view.m_fSpecB,
                      view.m_fShine,
                      double(view.m_nAmbRPos),
                      double(view.m_nAmbGPos),
                      double(view.m_nAmbBPos),
                      double(view.m_nDiffRPos),
                      double(view.m_nDiffGPos),
                      double(view.m_nDiffBPos),
                      double(view.m_nSpecRPos),
                      double(view.m_nSpecGPos),
                      double(view.m_nSpecBPos),
                      double(view.m_nShinePos) };
    const MaterialCodeInput input = inputFromView(view);
    state.boxTexts = QStringList();
    for (const CString *pText :
         { &input.strAmbient[0], &input.strAmbient[1], &input.strAmbient[2], &input.strDiffuse[0],
           &input.strDiffuse[1], &input.strDiffuse[2], &input.strSpecular[0], &input.strSpecular[1],
           &input.strSpecular[2], &input.strShininess })
        state.boxTexts << QString::fromUtf8(static_cast<const char *>(*pText));
    state.sliderPositions.clear();
    for (int i = 10; i < 20; ++i)
        state.sliderPositions << qBound(0, int(state.members[i]), i == 19 ? 128 : 100);
    state.strCode = QString::fromUtf8(static_cast<const char *>(MakeMaterialCode(input)));
    return state;
}

// Applies preset nRow as if it had been confirmed in the dialog before.
void chooseBefore(FormFixture &form, int nRow)
{
    CVeltoView *pView = form.view();
    pView->m_dlgMaterial.m_nSelected = nRow;
    pView->ApplyPreset(nRow);
    pView->UpdateData(FALSE);
    pView->Refresh();
}

// The list's selection at the next opening; closes with Esc.
int selectionAtNextOpening(FormFixture &form)
{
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
    const ModalRun run = runModal([&form]() { openFromMenu(form); },
                                  [&](QDialog *pDialog) {
                                      const MaterialDialog dialog(pDialog);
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
    QCOMPARE(nSelected, 0);
    QCOMPARE(strField, QStringLiteral("EMERALD"));
    QVERIFY(bOkIsDefault);
}

void MaterialDialogTest::confirmedChoiceIsApplied_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("clicked"); // a name clicked in the list, or none
    QTest::addColumn<QString>("doubleClicked");
    QTest::addColumn<QString>("typed"); // keys typed into the field
    QTest::addColumn<int>("downKeys");  // Down pressed in the field
    QTest::addColumn<int>("confirm");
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
                           QCoreApplication::processEvents();
                           bOpenAfterDoubleClick = pDialog->isVisible();
                       }
                       if (!typed.isEmpty()) {
                           QTest::mouseClick(dialog.pField, Qt::LeftButton);
                           QTest::keyClick(dialog.pField, Qt::Key_A, Qt::ControlModifier);
                           QTest::keyClicks(dialog.pField, typed);
                       }
                       if (downKeys > 0)
                           QTest::mouseClick(dialog.pField, Qt::LeftButton);
                       for (int i = 0; i < downKeys; ++i)
                           QTest::keyClick(dialog.pField, Qt::Key_Down);
                       nSelectedBeforeConfirm = dialog.selectedRow();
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
    QCOMPARE(form.edit(IDC_SHINE)->text(), shineText);
    QCOMPARE(form.bar(IDC_SHINE_BAR)->value(), shinePosition);
    QCOMPARE(form.view()->m_nShinePos, shinePosition);
    QCOMPARE(selectionAtNextOpening(form), selectedAfter);
}

void MaterialDialogTest::dismissChangesNothing_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("dismiss");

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
    const FormState stateBefore = formState(form);

    const ModalRun run = runModal(
        [&form]() { openFromMenu(form); },
        [&](QDialog *pDialog) {
            const MaterialDialog dialog(pDialog);
            QVERIFY(dialog.complete());
            QTest::mouseClick(dialog.pList->viewport(), Qt::LeftButton, {}, dialog.pointOf("GOLD"));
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
    QCOMPARE(counts, QList<int>(12, 28));
}

// The style cuts an entry's text with an ellipsis where it is wider than its row less the
// text margins: no name may come to that.
void MaterialDialogTest::everyNameShowsWhole()
{
    FormFixture form;
    QStringList cut;
    int nRows = 0;
    runModal([&form]() { openFromMenu(form); },
             [&](QDialog *pDialog) {
                 const MaterialDialog dialog(pDialog);
                 QListWidget *pList = dialog.pList;
                 const int nMargin
                     = pList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, pList)
                     + 1;
                 const QFontMetrics metrics(pList->font());
                 nRows = pList->count();
                 for (int i = 0; i < pList->count(); ++i) {
                     QListWidgetItem *pItem = pList->item(i);
                     pList->scrollToItem(pItem);
                     const QRect row = pList->visualItemRect(pItem);
                     const int nRoom = qMin(row.right(), pList->viewport()->width() - 1)
                         - row.left() + 1 - 2 * nMargin;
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
