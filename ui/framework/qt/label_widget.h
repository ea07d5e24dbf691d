#pragma once

#include <QFont>
#include <QString>

#include "ui/framework/label.h"
#include "ui/framework/qt/widgets.h"

namespace colvexa::ui {

// The widget of a TLabel: paints what its label holds.
class LabelWidget : public WidgetHandle {
public:
    LabelWidget(QWidget* parent, int left, int top);

    const TLabel& Label() const { return static_cast<const TLabel&>(*Control()); }
    void SetFont(const TFont* font);
    QSize Measure() const;
    void CaptionChanged();
    void Repaint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;  // the caption for desktop fonts; readout captions are drawn as bytes
    QFont font_;
};

}  // namespace colvexa::ui
