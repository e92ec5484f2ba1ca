#pragma once

// Everything of the form that a user can see or the program keeps: the twenty members, the
// boxes' texts, the sliders' positions, the code text and the main window's caption and
// geometry, to see that something left all of it as it was.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class FormFixture;

struct FormState
{
    QList<double> members;
    QStringList boxTexts;
    QList<int> sliderPositions;
    QString strCode;
    QString strCaption;
    QRect frameGeometry;

    bool operator==(const FormState &other) const;
};

FormState formState(const FormFixture &form);

// "amb 0.0215/0.1745/... pos 2/17/..." for a failure message.
QString describe(const FormState &state);
