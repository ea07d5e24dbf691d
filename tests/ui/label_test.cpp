/*
 * Checks how TLabel repaints and sizes itself inside a parent widget. Over the parent's plain
 * filled background, a shorter caption keeps the label's width and repaints only the label. Over a
 * panel, the label shrinks to fit its text and lets the panel show between the glyphs. With a
 * desktop font, the label measures itself when first shown. Parent wraps a bare TControl whose
 * widget it fills white and watches, counting Paint events under each object's name.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <map>
#include <string>

#include "ui/framework/label.h"
#include "ui/framework/panel.h"
#include "ui/framework/qt/widgets.h"

namespace colvexa::ui {
namespace {

// A white parent that fills its background, as a form's client does, and counts the paint
// events of itself and its children.
class Parent : public QObject {
public:
    Parent() {
        QWidget* widget = Widget();
        QPalette white = widget->palette();
        white.setColor(QPalette::Window, Qt::white);
        widget->setPalette(white);
        widget->setAutoFillBackground(true);
        widget->setGeometry(0, 0, 100, 30);
    }
    // Its objectName, like each child's, is the key that paints counts under, as the expected maps
    // keyed Label and Panel show.
    TControl control{nullptr, nullptr, "Parent", new WidgetHandle(nullptr)};
    std::map<std::string, int> paints;

    QWidget* Widget() const { return WidgetOf(&control); }

    void ShowWith(TControl& child) {
        WidgetOf(&child)->installEventFilter(this);
        Widget()->installEventFilter(this);
        Widget()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Widget()));
        // Pending paints from the first showing are processed and then cleared, so only later
        // repaints are counted.
        QCoreApplication::processEvents();
        paints.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints[watched->objectName().toStdString()];
        }
        // Returning false lets each event go on to the watched widget.
        return false;
    }
};

bool Shows(const QImage& image, const QRect& area, const QColor& color) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) == color) {
                return true;
            }
        }
    }
    return false;
}

TEST(Label, OverPlainBackgroundAShorterTextRepaintsTheLabelAlone) {
    Parent parent;
    TLabel label(&parent.control, "Label", 10, 10);
    label.SetCaption("[255,255,255]");
    // The width with the widest caption, measured before showing.
    const int longest = label.Width();
    parent.ShowWith(label);

    label.SetCaption("[0,0,0]");
    QCoreApplication::processEvents();
    // Only the label repaints, and only once; the parent's background needs no repaint.
    EXPECT_EQ(parent.paints, (std::map<std::string, int>{{"Label", 1}}));
    EXPECT_EQ(label.Width(), longest) << "its own fill clears the longer text";
}

TEST(Label, OverAnotherControlItPaintsOnlyItsText) {
    Parent parent;
    TPanel below(&parent.control, "Panel", 0, 0, 100, 30);
    below.SetColor(0x000000FF);  // red
    TLabel label(&parent.control, "Label", 10, 10);
    label.SetCaption("[255,255,255]");
    const int longest = label.Width();
    // Watches the panel rather than the label, whose repaints this test does not count.
    parent.ShowWith(below);

    label.SetCaption("[0,0,0]");
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.paints["Panel"], 1) << "what lies under the label is repainted";
    EXPECT_LT(label.Width(), longest) << "the box fits the text";
    EXPECT_TRUE(Shows(parent.Widget()->grab().toImage(), WidgetOf(&label)->geometry(), Qt::red))
        << "the panel shows between the glyphs";
}

// Measuring loads the font's files; a window that is never shown costs none.
TEST(Label, InADesktopFontSizesItselfWhenFirstShown) {
    const TFont font{"Tahoma", {"DejaVu Sans"}, 11, false, false};
    // The expected size comes from the metrics of the same font.
    const QFontMetrics metrics(ToQFont(font));
    Parent parent;
    TLabel label(&parent.control, "Label", 10, 10);
    label.UseFont(font);
    label.SetCaption("Colvexa");
    const QSize hidden = WidgetOf(&label)->size();
    parent.ShowWith(label);

    EXPECT_EQ(WidgetOf(&label)->size(),
              QSize(metrics.horizontalAdvance(QStringLiteral("Colvexa")), metrics.height()));
    EXPECT_NE(WidgetOf(&label)->size(), hidden);
    // The parent is hidden again, yet the new caption changes the width at once.
    parent.Widget()->hide();
    label.SetCaption("Colvexa Colvexa");
    EXPECT_EQ(label.Width(), metrics.horizontalAdvance(QStringLiteral("Colvexa Colvexa")))
        << "once shown, a new text is measured at once";
}

}  // namespace
}  // namespace colvexa::ui
