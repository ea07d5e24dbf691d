/*
 * The lowest byte becomes red, the next green and the third blue; clBtnFace is read from the
 * current palette at each call.
 */
#include "ui/framework/qt/color.h"

#include <QGuiApplication>
#include <QPalette>

namespace colvexa::ui {

QColor ToQColor(TColor color) {
    if (color == clBtnFace) {
        return QGuiApplication::palette().color(QPalette::Button);
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace colvexa::ui
