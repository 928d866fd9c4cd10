// The floor for the start-up benchmark: the least a Qt 6 Widgets program
// with the same kinds of controls, colours and geometry as Рублемер needs
// to start, paint and idle. It reads no resources and decodes nothing.
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace {

// A 113 x 89 picture made in memory, so that the floor draws an image
// without reading or decoding one.
QPixmap MakePicture() {
    QImage image(113, 89, QImage::Format_RGB32);
    image.fill(QColor(192, 220, 192));
    QPainter painter(&image);
    painter.fillRect(0, 2, 113, 84, QColor(120, 90, 40));
    painter.fillRect(30, 20, 50, 50, QColor(200, 170, 60));
    return QPixmap::fromImage(image);
}

template <class W>
W* Place(QWidget* parent, W* widget, int left, int top, int width, int height) {
    widget->setParent(parent);
    widget->setGeometry(left, top, width, height);
    return widget;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("startup_floor"));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(192, 220, 192));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    window.setFont(font);

    Place(&window, new QLabel(QStringLiteral("Курс")), 32, 40, 24, 13);
    Place(&window, new QLabel(QStringLiteral("Цена")), 32, 80, 26, 13);
    Place(&window, new QLabel(QStringLiteral("=")), 80, 200, 6, 13);
    auto* image = Place(&window, new QLabel, 232, 24, 113, 89);
    image->setPixmap(MakePicture());
    Place(&window, new QLineEdit, 64, 40, 121, 21);
    Place(&window, new QLineEdit, 64, 80, 121, 21);
    Place(&window, new QPushButton(QStringLiteral("Пересчет")), 24, 136, 97, 33);
    auto* quit = Place(&window, new QPushButton(QStringLiteral("Завершить")), 152, 136, 97, 33);
    QObject::connect(quit, &QPushButton::clicked, &window, &QWidget::close);

    window.move(414, 161);
    window.resize(425, 292);  // 427 x 317 with an openbox frame
    window.show();
    return app.exec();
}
