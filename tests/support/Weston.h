#pragma once

// A compositor of the test's own: weston on its headless backend, drawing with GL, with the
// debug protocol on so that weston-screenshooter can take what it shows. It has a runtime
// folder of its own and no X server unless asked for one (XWayland).
//
// Shot(): the compositor's own screenshot of its whole output, in its device pixels; null
// when none came.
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

private:
    QString m_strFolder;
    QString m_strRuntime;
    QString m_strLog;
    QString m_strSocket;
    int m_nScale;
    bool m_bXWayland;
    QSize m_size;
    QProcess m_process;
};

// weston-screenshooter run with environment, its picture kept in strFolder until it is read.
QImage WestonShot(const QProcessEnvironment &environment, const QString &strFolder);
bool FindPicture(const QImage &shot, const QImage &picture, QPoint &rOrigin);
// How many pixels of two pictures of one size differ by more than nTolerance in a channel.
int PixelsApart(const QImage &left, const QImage &right, int nTolerance);
// What is wrong with a compositor's shot of the preview at output scale nScale: empty when
// expected is there pixel for pixel (within 2 a channel), with the form's own colour in a
// band of two logical pixels around it (the colour just beyond the band).
QString ShotFault(const QImage &shot, const QImage &expected, int nScale);
