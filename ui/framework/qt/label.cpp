#include "ui/framework/label.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "ui/framework/qt/color.h"
#include "ui/framework/qt/label_widget.h"
#include "ui/framework/qt/readout_text.h"
#include "ui/framework/readout_font.h"

namespace colvexa::ui {

LabelWidget::LabelWidget(QWidget* parent, int left, int top) : WidgetHandle(parent) {
    move(left, top);
    AdjustSize();
}

void LabelWidget::SetCaption(std::string_view caption) {
    if (caption == caption_) {
        return;
    }
    caption_.assign(caption);
    if (!readout_font_) {
        text_ = QString::fromUtf8(caption_.data(), static_cast<qsizetype>(caption_.size()));
    }
    AdjustSize(true);
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void LabelWidget::UseReadoutFont() {
    readout_font_ = true;
    AdjustSize();
    update();
}

void LabelWidget::UseFont(const QFont& font) {
    readout_font_ = false;
    font_ = font;
    text_ = QString::fromUtf8(caption_.data(), static_cast<qsizetype>(caption_.size()));
    AdjustSize();
    update();
}

void LabelWidget::SetTransparent(bool transparent) {
    transparent_ = transparent;
    FindBackground();
    update();
}

void LabelWidget::SetFontColor(TColor color) {
    if (color == font_color_) {
        return;
    }
    font_color_ = color;
    update();
}

void LabelWidget::AdjustSize(bool keepWidth) {
    if (!readout_font_ && !shown_) {
        return;
    }
    QSize size(ReadoutTextWidth(caption_), kReadoutGlyphHeight);
    if (!readout_font_) {
        const QFontMetrics metrics(font_);
        size = QSize(metrics.horizontalAdvance(text_), metrics.height());
    }
    // A label that fills its own background keeps the width of its longest text: the fill
    // clears a shorter one, and the parent has nothing to repaint.
    if (keepWidth && background_.isValid()) {
        size.setWidth(std::max(size.width(), width()));
    }
    resize(size);
}

void LabelWidget::FindBackground() {
    background_ = QColor();
    const QWidget* parent = parentWidget();
    if (transparent_ && parent != nullptr && parent->autoFillBackground()) {
        const QBrush& brush = parent->palette().brush(parent->backgroundRole());
        bool covered = brush.style() != Qt::SolidPattern;
        // Earlier siblings lie below this one; a hidden one may be shown later.
        for (const QObject* sibling : parent->children()) {
            if (sibling == this || covered) {
                break;
            }
            const auto* widget = qobject_cast<const QWidget*>(sibling);
            covered = widget != nullptr && !widget->isWindow() &&
                      widget->geometry().intersects(geometry());
        }
        if (!covered) {
            background_ = brush.color();
        }
    }
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent_ || background_.isValid());
}

bool LabelWidget::event(QEvent* event) {
    if (event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        if (!readout_font_) {
            AdjustSize();
        }
    }
    return WidgetHandle::event(event);
}

void LabelWidget::moveEvent(QMoveEvent*) {
    FindBackground();
}

void LabelWidget::resizeEvent(QResizeEvent*) {
    FindBackground();
}

void LabelWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!transparent_) {
        painter.fillRect(rect(), Qt::white);
    } else if (background_.isValid()) {
        painter.fillRect(rect(), background_);
    }
    if (readout_font_) {
        DrawReadoutText(painter, QPoint(0, 0), caption_, ToQColor(font_color_));
        return;
    }
    painter.setFont(font_);
    painter.setPen(ToQColor(font_color_));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text_);
}

namespace {

LabelWidget* Widget(const TLabel* label) {
    return static_cast<LabelWidget*>(label->Handle());
}

}  // namespace

TLabel::TLabel(TControl* parent, const char* name, int left, int top)
    : TControl(parent, parent, name, new LabelWidget(WidgetOf(parent), left, top)) {}

const std::string& TLabel::Caption() const {
    return Widget(this)->Caption();
}
void TLabel::SetCaption(std::string_view caption) {
    Widget(this)->SetCaption(caption);
}
void TLabel::UseReadoutFont() {
    Widget(this)->UseReadoutFont();
}
void TLabel::UseFont(const TFont& font) {
    Widget(this)->UseFont(ToQFont(font));
}
bool TLabel::UsesReadoutFont() const {
    return Widget(this)->UsesReadoutFont();
}
void TLabel::SetTransparent(bool transparent) {
    Widget(this)->SetTransparent(transparent);
}
bool TLabel::Transparent() const {
    return Widget(this)->Transparent();
}
void TLabel::SetFontColor(TColor color) {
    Widget(this)->SetFontColor(color);
}
TColor TLabel::FontColor() const {
    return Widget(this)->FontColor();
}

}  // namespace colvexa::ui
