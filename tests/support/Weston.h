#pragma once

// A compositor of the test's own: weston on its headless backend, drawing with GL, with the
// debug protocol on so that weston-screenshooter can take what it shows. It has a runtime
// folder of its own and no X server unless asked for one (XWayland).
//
// Shot(): the compositor's own screenshot of its whole output, in its device pixels; null
// when none came.
// UseX11Backend(display): weston runs as a window of that X server instead, on a plain
// desktop (kPlainDesktop, no panel), and the X server's pointer is weston's: Click and Drag
// give real pointer input, in the output's pixels at scale 1. The X server's screen must be
// larger than the output.
// FindPicture(shot, picture, origin): where picture shows in shot, every fourth pixel in both
// axes within 2 of the shot's in every channel; PixelsApart then tells how many differ.

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

class Weston
{
public:
    // The output is of size in device pixels.
    Weston(const QString &strFolder, int nScale, bool bXWayland,
           const QSize &size = QSize(1024, 768));
    ~Weston();

    // False when weston could not start here; log() then says why.
    bool Start();
    QString Log();
    // The X display XWayland serves, once the compositor has said it listens; else empty.
    QString XDisplay();
    // The environment of a client: the socket and runtime folder, and no X display
    // unless the compositor serves one.
    QProcessEnvironment ClientEnvironment() const;
    QString RuntimeFolder() const { return m_strRuntime; }
    QString Socket() const { return m_strSocket; }

    QImage Shot() const;

    void UseX11Backend(const QString &strXDisplay) { m_strXDisplay = strXDisplay; }
    static constexpr QRgb kPlainDesktop = 0xff204060;
    // nCount clicks of the left button at point; false when xdotool failed.
    bool Click(const QPoint &point, int nCount = 1) const;
    // The left button pressed at from, moved to to in steps, released there.
    bool Drag(const QPoint &from, const QPoint &to) const;

private:
    bool xdotool(const QStringList &arguments) const;

    QString m_strFolder;
    QString m_strRuntime;
    QString m_strLog;
    QString m_strSocket;
    int m_nScale;
    bool m_bXWayland;
    QSize m_size;
    QString m_strXDisplay;
    QProcess m_process;
};

// weston-screenshooter run with environment, its picture kept in strFolder until it is read.
QImage WestonShot(const QProcessEnvironment &environment, const QString &strFolder);
bool FindPicture(const QImage &shot, const QImage &picture, QPoint &rOrigin);
// How many pixels of two pictures of one size differ by more than nTolerance in a channel.
int PixelsApart(const QImage &left, const QImage &right, int nTolerance);
// The window on weston's plain desktop: the rows and columns of shot with more than a
// pointer's width of pixels unlike the desktop's colour; empty when there are none.
QRect WindowOnPlainDesktop(const QImage &shot);
// What is wrong with a compositor's shot of the preview at output scale nScale: empty when
// expected is there pixel for pixel (within 2 a channel), with the form's own colour in a
// band of two logical pixels around it (the colour just beyond the band).
QString ShotFault(const QImage &shot, const QImage &expected, int nScale);
