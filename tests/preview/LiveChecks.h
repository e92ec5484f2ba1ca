#pragma once

// Checks of the live preview that run the same on X11 and on Wayland, in a process of their
// own that the platform's test starts with its environment (a scale factor, no GL): what it
// shows against the picture drawn without a display, the drag through Qt's own input events,
// the display menu's place, the window's caption, and the words that stand in for a preview
// that cannot draw.
//
// ShotSource: what the platform's screen shows of the preview, which should look like
// expected (for a platform that cannot say where its windows are); a null image when nothing.

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>

class FormFixture;

class LiveChecks : public QObject
{
    Q_OBJECT

public:
    using ShotSource = std::function<QImage(FormFixture &form, const QImage &expected)>;
    explicit LiveChecks(ShotSource shot);
    ~LiveChecks() override;

private slots:
    void init();
    void cleanup();
    void previewEqualsTheRender_data();
    void previewEqualsTheRender();
    void dragAcrossTheWidthTurns60Degrees();
    void rightClickOpensTheMenuAtTheClickPoint();
    void displayMenuLeavesThePreviewAsDrawn_data();
    void displayMenuLeavesThePreviewAsDrawn();
    void framedElsewhereHasNoCaptionOfOurs();

private:
    ShotSource m_shot;
    std::unique_ptr<FormFixture> m_pForm;
};

// Without GL: the preview says so in words (once: one form for all checks), and the rest of
// the form works. bOwnCaption: the window has a caption of the editor's own, as where nobody
// else draws one.
class NoPreviewChecks : public QObject
{
    Q_OBJECT

public:
    explicit NoPreviewChecks(bool bOwnCaption);
    ~NoPreviewChecks() override;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void wordsInThePreviewsPlaceAndTheFormAnswers();
    void captionAboveTheFormOnlyWhereNobodyDrawsOne();

private:
    bool m_bOwnCaption;
    std::unique_ptr<FormFixture> m_pForm;
};
