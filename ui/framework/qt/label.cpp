/*
 * Implements the widget behind TLabel and the widgetset's label entry points, each of which casts
 * the handle to LabelWidget. A label draws either in the readout raster font, straight from its
 * caption, or in a desktop font from text_, a UTF-8 copy of the caption refreshed by SetFont and
 * CaptionChanged. Measure reports only the desktop-font size of text_.
 */
#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>

#include "ui/framework/qt/color.h"
#include "ui/framework/qt/label_widget.h"
#include "ui/framework/qt/readout_text.h"
#include "ui/framework/widgetset.h"

namespace colvexa::ui {

namespace {

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

LabelWidget& Widget(WidgetHandle& handle) {
    return static_cast<LabelWidget&>(handle);
}

}  // namespace

LabelWidget::LabelWidget(QWidget* parent, int left, int top) : WidgetHandle(parent) {
    move(left, top);
}

void LabelWidget::SetFont(const TFont* font) {
    // A null font leaves both the font and text_ unchanged.
    if (font != nullptr) {
        font_ = ToQFont(*font);
        text_ = ToQString(Label().Caption());
    }
}

QSize LabelWidget::Measure() const {
    const QFontMetrics metrics(font_);
    return QSize(metrics.horizontalAdvance(text_), metrics.height());
}

void LabelWidget::CaptionChanged() {
    // Readout captions are not copied because paintEvent reads the caption's bytes directly.
    // Screen readers are told of the new name only when an accessibility client is active.
    if (!Label().UsesReadoutFont()) {
        text_ = ToQString(Label().Caption());
    }
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void LabelWidget::Repaint() {
    // A label that fills its box hides the parent: Qt then repaints the label alone.
    setAttribute(Qt::WA_OpaquePaintEvent, Label().FillsBackground());
    update();
}

void LabelWidget::paintEvent(QPaintEvent*) {
    const TLabel& label = Label();
    QPainter painter(this);
    // Repaint marks the widget opaque exactly when this fill runs, so every pixel is covered
    // before the text is drawn.
    if (label.FillsBackground()) {
        painter.fillRect(rect(), Qt::white);
    }
    if (label.UsesReadoutFont()) {
        DrawReadoutText(painter, QPoint(0, 0), label.Caption(), ToQColor(label.FontColor()));
        return;
    }
    painter.setFont(font_);
    painter.setPen(ToQColor(label.FontColor()));
    // The text is drawn as a single line from the top-left; anything beyond the widget's rect is
    // clipped.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text_);
}

WidgetHandle* CreateLabelHandle(TControl* parent, int left, int top) {
    return new LabelWidget(WidgetOf(parent), left, top);
}

void SetLabelFont(WidgetHandle& handle, const TFont* font) {
    Widget(handle).SetFont(font);
}

TSize MeasureLabelText(WidgetHandle& handle) {
    const QSize size = Widget(handle).Measure();
    return {size.width(), size.height()};
}

void LabelCaptionChanged(WidgetHandle& handle) {
    Widget(handle).CaptionChanged();
}

void RepaintLabel(WidgetHandle& handle) {
    Widget(handle).Repaint();
}

// Qt labels need no work when shown.
void LabelShown(WidgetHandle&) {}

}  // namespace colvexa::ui
