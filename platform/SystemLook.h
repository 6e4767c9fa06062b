#pragma once

#include <QColor>
#include <QPalette>

namespace tint::syslook {

// The system colours and metrics the windows are drawn with. Qt's palette supplies the colours it
// has roles for; caption colours and frame metrics have none, so they are fixed here at the values
// of a classic desktop.
inline QColor ButtonFace(const QPalette &p)
{
    return p.color(QPalette::Button);
}
// The palette of a dialog drawn on the button face.
inline QPalette OnButtonFace(QPalette p)
{
    p.setColor(QPalette::Window, ButtonFace(p));
    return p;
}
inline QColor ButtonShadow(const QPalette &p)
{
    return p.color(QPalette::Dark);
}
inline QColor Highlight(const QPalette &p)
{
    return p.color(QPalette::Highlight);
}
inline QColor HighlightText(const QPalette &p)
{
    return p.color(QPalette::HighlightedText);
}
inline QColor Window(const QPalette &p)
{
    return p.color(QPalette::Base);
}
inline QColor WindowText(const QPalette &p)
{
    return p.color(QPalette::Text);
}

inline QColor ActiveCaption()
{
    return QColor(0, 0, 128);
}
inline QColor InactiveCaption()
{
    return QColor(128, 128, 128);
}
inline QColor CaptionText()
{
    return QColor(255, 255, 255);
}
inline QColor InactiveCaptionText()
{
    return QColor(192, 192, 192);
}

constexpr int SizingFrameWidth = 4;
constexpr int SizingFrameHeight = 4;
constexpr int CaptionHeight = 19;

} // namespace tint::syslook
