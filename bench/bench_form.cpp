// What one slider step costs, beside the pieces it is made of, measured in the same run:
// the full handler (one exchange, one code-text rebuild) against the exchange alone and the
// code text alone.

#include "codegen/MaterialCode.h"
#include "res/resource.h"
#include "tests/support/FormFixture.h"
#include "tests/support/TestMain.h"

#include <QObject>

class BenchForm : public QObject
{
    Q_OBJECT

private slots:
    void sliderStep();
    void exchangeOnly();
    void codeTextOnly();
};

void BenchForm::sliderStep()
{
    FormFixture form;
    CVeltoView *pView = form.view();
    const LPARAM lBar = reinterpret_cast<LPARAM>(pView->GetDlgItem(IDC_AMB_R_BAR)->m_hWnd);
    bool bRight = true;
    QBENCHMARK
    {
        pView->SendMessage(WM_HSCROLL, MAKEWPARAM(bRight ? SB_LINERIGHT : SB_LINELEFT, 0), lBar);
        bRight = !bRight;
    }
}

void BenchForm::exchangeOnly()
{
    FormFixture form;
    CVeltoView *pView = form.view();
    bool bRight = true;
    QBENCHMARK
    {
        pView->m_nAmbRPos = bRight ? 3 : 2;
        pView->m_fAmbR = CVeltoView::ColourValueFromPos(pView->m_nAmbRPos);
        pView->UpdateData(FALSE);
        bRight = !bRight;
    }
}

void BenchForm::codeTextOnly()
{
    MaterialCodeInput input;
    input.strAmbient[0] = "0.0215";
    input.strAmbient[1] = "0.1745";
    input.strAmbient[2] = "0.0215";
    input.strDiffuse[0] = "0.07568";
    input.strDiffuse[1] = "0.61424";
    input.strDiffuse[2] = "0.07568";
    input.strSpecular[0] = "0.633";
    input.strSpecular[1] = "0.727811";
    input.strSpecular[2] = "0.633";
    input.strShininess = "76.8";
    input.strAmbName = "amb";
    input.strDiffName = "diff";
    input.strSpecName = "spec";
    input.strShineName = "shine";
    int nLength = 0;
    QBENCHMARK { nLength += MakeMaterialCode(input).GetLength(); }
    QVERIFY(nLength > 0);
}

VELTO_TEST_MAIN(BenchForm)

#include "bench_form.moc"
