// Draws the placeholder shown for a record without a cover picture: a neutral grey book outline on a light ground,
// without any text, so it fits every language. Writes it as a JPEG to the file named on the command line.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeplaceholder OUTPUT.jpg\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QImage image(200, 280, QImage::Format_RGB32);
    image.fill(QColor(0xf2, 0xf2, 0xf2));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QColor line(0x8c, 0x8c, 0x8c);
    const QColor face(0xdc, 0xdc, 0xdc);
    const QColor pages(0xfa, 0xfa, 0xfa);

    // the pages, seen at the lower and right edge behind the cover
    p.setPen(QPen(line, 2));
    p.setBrush(pages);
    p.drawRoundedRect(QRectF(52, 44, 110, 196), 4, 4);
    // the cover
    p.setBrush(face);
    p.drawRoundedRect(QRectF(44, 36, 110, 196), 5, 5);
    // the spine
    p.setPen(QPen(line, 2));
    p.drawLine(QPointF(58, 38), QPointF(58, 230));
    // a plain title panel without text
    p.setBrush(pages);
    p.setPen(QPen(line, 1.5));
    p.drawRoundedRect(QRectF(72, 70, 66, 34), 3, 3);
    // page lines at the lower edge
    p.setPen(QPen(line.lighter(120), 1));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(48 + 2 * i, 234 + 2 * i), QPointF(158 + 2 * i, 234 + 2 * i));
    p.end();

    if (!image.save(QString::fromLocal8Bit(argv[1]), "JPG", 90)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
