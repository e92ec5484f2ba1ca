#pragma once

// What the editor's preview should show in a compositor's screenshot, for the tests that run
// the editor under one: the picture --render draws at an output's device size, of a material
// the form has reached by a slider step, and where on the form a click makes that step.
//
// ExpectedPreviewAt(nScale, strFolder, options): --render's picture at the output scale nScale,
// of emerald or of the material options give with --from, turned by their --angles; a null
// image when velto could not draw it. The files go into strFolder.
// EmeraldWithDiffuseRedAt(nPosition, strFolder): the options for emerald with the diffuse red
// that its slider gives at nPosition.
// DiffuseRedPageUp(preview): where a click pages the diffuse red slider up, in the units and
// origin of the preview's rectangle.
// KeepFaultyShot(shot, pszCompositor, nScale, strFault): saves a shot that failed its check
// into the temporary folder, named after the compositor, the test, its row and the scale, and
// says the fault and the file.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

QImage ExpectedPreviewAt(int nScale, const QString &strFolder, const QStringList &options = {});
QStringList EmeraldWithDiffuseRedAt(int nPosition, const QString &strFolder);
// Emerald's diffuse red, 0.07568, on its slider.
constexpr int kEmeraldDiffuseRedPosition = 7;
QPoint DiffuseRedPageUp(const QRect &preview);
void KeepFaultyShot(const QImage &shot, const char *pszCompositor, int nScale,
                    const QString &strFault);
