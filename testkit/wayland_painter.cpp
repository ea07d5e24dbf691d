// A native Wayland client for the tests: covers every monitor with one full-screen window
// painted with a background colour and patches.
//   painter RRGGBB [X,Y,WIDTH,HEIGHT,RRGGBB]...   (desktop coordinates)
#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Patch {
    QRect area;
    QColor color;
};

class Canvas : public QWidget {
public:
    Canvas(QScreen* screen, QColor background, const std::vector<Patch>& patches)
        : origin_(screen->geometry().topLeft()), background_(background), patches_(patches) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), background_);
        for (const Patch& patch : patches_) {
            painter.fillRect(patch.area.translated(-origin_), patch.color);
        }
    }

private:
    QPoint origin_;
    QColor background_;
    std::vector<Patch> patches_;
};

QColor Rgb(const char* hex) {
    return QColor::fromRgb(static_cast<QRgb>(std::strtoul(hex, nullptr, 16)));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: painter RRGGBB [X,Y,WIDTH,HEIGHT,RRGGBB]...\n");
        return 2;
    }
    std::vector<Patch> patches;
    for (int i = 2; i < argc; ++i) {
        int x = 0, y = 0, w = 0, h = 0;
        char color[7] = {};
        if (std::sscanf(argv[i], "%d,%d,%d,%d,%6s", &x, &y, &w, &h, color) != 5) {
            std::fprintf(stderr, "painter: bad patch %s\n", argv[i]);
            return 2;
        }
        patches.push_back({QRect(x, y, w, h), Rgb(color)});
    }
    std::vector<std::unique_ptr<Canvas>> canvases;
    for (QScreen* screen : QGuiApplication::screens()) {
        canvases.push_back(std::make_unique<Canvas>(screen, Rgb(argv[1]), patches));
        canvases.back()->showFullScreen();
    }
    return app.exec();
}
