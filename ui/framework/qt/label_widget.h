#pragma once

#include <string>
#include <string_view>

#include <QColor>
#include <QFont>

#include "ui/framework/qt/widgets.h"

namespace colvexa::ui {

// The widget of a TLabel: the text, its font and how it paints.
class LabelWidget : public WidgetHandle {
public:
    LabelWidget(QWidget* parent, int left, int top);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string_view caption);
    void UseReadoutFont();
    void UseFont(const QFont& font);
    void SetTransparent(bool transparent);
    void SetFontColor(TColor color);

    bool Transparent() const { return transparent_; }
    TColor FontColor() const { return font_color_; }
    bool UsesReadoutFont() const { return readout_font_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void AdjustSize(bool keepWidth = false);
    void FindBackground();

    std::string caption_;
    QString text_;  // the caption for desktop fonts; readout captions are drawn as bytes
    QFont font_;
    bool readout_font_ = true;
    // A desktop font is measured when the label is first shown: the font files of a window
    // that is never shown are never loaded.
    bool shown_ = false;
    bool transparent_ = true;
    QColor background_;  // what a transparent label fills in; invalid where it must not
    TColor font_color_ = clBlack;
};

}  // namespace colvexa::ui
