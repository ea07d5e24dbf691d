// A native Wayland client for the tests: covers every monitor with one full-screen window
// painted with a background colour and patches.
//   painter RRGGBB|pattern [X,Y,WIDTH,HEIGHT,RRGGBB]...   (desktop coordinates)
// "pattern" gives each pixel of the windows' buffers its own colour: red the column and green
// the row (low 8 bits), blue 0x80 plus their high bits, counted in buffer pixels from the
// desktop's origin. SIGUSR1 turns every patch into its inverse colour, or back.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct Patch {
    QRect area;
    QColor color;
};

volatile std::sig_atomic_t inverts = 0;

class Canvas : public QWidget {
public:
    Canvas(QScreen* screen, std::optional<QColor> background, const std::vector<Patch>& patches)
        : origin_(screen->geometry().topLeft()), background_(background), patches_(patches) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }

    void Invert(bool inverted) {
        if (inverted != inverted_) {
            inverted_ = inverted;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (background_) {
            painter.fillRect(rect(), *background_);
        } else {
            painter.drawImage(QPoint(0, 0), Pattern());
        }
        for (const Patch& patch : patches_) {
            const QRgb rgb = patch.color.rgb() ^ (inverted_ ? 0xFFFFFF : 0);
            painter.fillRect(patch.area.translated(-origin_), QColor::fromRgb(rgb));
        }
    }

private:
    QImage Pattern() const {
        const qreal ratio = devicePixelRatioF();
        QImage image(size() * ratio, QImage::Format_RGB32);
        // From the monitor's place, so that no two monitors show the same colours.
        const QPoint from = origin_ * ratio;
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int u = from.x() + x;
                const int v = from.y() + y;
                row[x] = qRgb(u & 0xFF, v & 0xFF, 0x80 | (u >> 8 & 0xF) | (v >> 8 & 0x7) << 4);
            }
        }
        image.setDevicePixelRatio(ratio);
        return image;
    }

    QPoint origin_;
    std::optional<QColor> background_;
    std::vector<Patch> patches_;
    bool inverted_ = false;
};

QColor Rgb(const char* hex) {
    return QColor::fromRgb(static_cast<QRgb>(std::strtoul(hex, nullptr, 16)));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int first = 1;
    if (argc <= first) {
        std::fprintf(stderr, "usage: painter RRGGBB|pattern [X,Y,WIDTH,HEIGHT,RRGGBB]...\n");
        return 2;
    }
    std::optional<QColor> background;
    if (std::strcmp(argv[first], "pattern") != 0) {
        background = Rgb(argv[first]);
    }
    std::vector<Patch> patches;
    for (int i = first + 1; i < argc; ++i) {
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
        canvases.push_back(std::make_unique<Canvas>(screen, background, patches));
        canvases.back()->showFullScreen();
    }
    std::signal(SIGUSR1, [](int) { inverts = inverts + 1; });
    QTimer invert;
    QObject::connect(&invert, &QTimer::timeout, [&] {
        for (auto& canvas : canvases) {
            canvas->Invert(inverts % 2 == 1);
        }
    });
    invert.start(5);
    return app.exec();
}
