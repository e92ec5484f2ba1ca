#include "platform/docview/AppStyle_p.h"

#include "platform/window/Icon_p.h"

#include <QGuiApplication>
#include <QIcon>
#include <QStyleFactory>
#include <QStyleOption>

AfxAppStyle::AfxAppStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QIcon AfxAppStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *pOption,
                                const QWidget *pWidget) const
{
    if (standardIcon != SP_ToolBarHorizontalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, pOption, pWidget);
    // The pictures and sizes Qt's common style gives this arrow.
    const bool bRightToLeft
        = pOption ? pOption->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
    const QString strStem = bRightToLeft
        ? QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-rtl-")
        : QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-");
    return AfxIconFromPngs({ strStem + QStringLiteral("8.png"), strStem + QStringLiteral("16.png"),
                             strStem + QStringLiteral("32.png") });
}
