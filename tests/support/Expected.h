#pragma once

// Figures that several tests compare against: EMERALD's code text and an exact float text.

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
