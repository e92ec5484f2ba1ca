#pragma once

// Figures that several tests compare against: EMERALD's code text, an exact float text and
// the code input of boxes filled from a view's values.

#include "codegen/MaterialCode.h"
#include "form/VeltoView.h"
#include "platform/core/NumberText.h"

#include <QByteArray>

#include <cstring>

// The code box's text for the start-up material, CR LF between its nine lines.
inline constexpr char kEmeraldCode[] = "/* comment the material*/\r\n"
                                       "GLfloat amb[]={0.0215f,0.1745f,0.0215f,1.0f};\r\n"
                                       "GLfloat diff[]={0.07568f,0.61424f,0.07568f,1.0f};\r\n"
                                       "GLfloat spec[]={0.633f,0.727811f,0.633f,1.0f};\r\n"
                                       "GLfloat shine=76.8f;\r\n"
                                       "glMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,amb);\r\n"
                                       "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,diff);\r\n"
                                       "glMaterialfv(GL_FRONT_AND_BACK,GL_SPECULAR,spec);\r\n"
                                       "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,shine);";

// Every bit counts: -0 is not 0, and a float one step off is a different number.
inline QByteArray exactFloat(float fValue)
{
    quint32 nBits = 0;
    std::memcpy(&nBits, &fValue, sizeof(nBits));
    return QByteArray::number(static_cast<double>(fValue), 'g', 9) + " (0x"
        + QByteArray::number(nBits, 16) + ')';
}

// The boxes as the exchange fills them from pView's values, with the view's names.
inline MaterialCodeInput inputFromView(const CVeltoView &view)
{
    MaterialCodeInput input;
    input.strAmbient[0] = AfxFloatToText(view.m_fAmbR);
    input.strAmbient[1] = AfxFloatToText(view.m_fAmbG);
    input.strAmbient[2] = AfxFloatToText(view.m_fAmbB);
    input.strDiffuse[0] = AfxFloatToText(view.m_fDiffR);
    input.strDiffuse[1] = AfxFloatToText(view.m_fDiffG);
    input.strDiffuse[2] = AfxFloatToText(view.m_fDiffB);
    input.strSpecular[0] = AfxFloatToText(view.m_fSpecR);
    input.strSpecular[1] = AfxFloatToText(view.m_fSpecG);
    input.strSpecular[2] = AfxFloatToText(view.m_fSpecB);
    input.strShininess = AfxFloatToText(view.m_fShine);
    input.strAmbName = view.m_strAmbName;
    input.strDiffName = view.m_strDiffName;
    input.strSpecName = view.m_strSpecName;
    input.strShineName = view.m_strShineName;
    return input;
}
