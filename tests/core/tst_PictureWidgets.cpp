/*
 * Checks the pixels that the picture widgets and the QR code maker really produce. The label tests
 * set a picture and read back the pixmap the label holds, which must have the label's size
 * whatever the size of the source. The QR tests encode the same text with libqrencode directly and
 * compare the image with that reference pixel by pixel. Input that cannot become a code must give
 * a null image.
 */
#include "core/LabelPixmap.h"
#include "core/WidgetLabelPixmap.h"
#include "core/makeQrImage.h"

#include "TestMain.h"

#include <qrencode.h>

#include <memory>

class tst_PictureWidgets : public QObject
{
    Q_OBJECT
private slots:
    void labelFillsItsSize_data();
    void labelFillsItsSize();
    void wrapperPassesPictureOn();
    void qrMatchesEncoderAtModuleSize_data();
    void qrMatchesEncoderAtModuleSize();
    void qrOfNothingIsNull_data();
    void qrOfNothingIsNull();
};

static QPixmap filled(const QSize &size, const QColor &colour)
{
    QPixmap picture(size);
    picture.fill(colour);
    return picture;
}

void tst_PictureWidgets::labelFillsItsSize_data()
{
    QTest::addColumn<QPixmap>("picture");
    QTest::addColumn<QColor>("expected");
    // A null pixmap is valid input: the label must still hold a full 40 x 30 picture, all black.
    QTest::newRow("no picture shows black") << QPixmap() << QColor(Qt::black);
    QTest::newRow("label's size as it comes") << filled({40, 30}, Qt::red) << QColor(Qt::red);
    QTest::newRow("smaller stretched") << filled({4, 9}, Qt::green) << QColor(Qt::green);
    QTest::newRow("larger squeezed") << filled({400, 90}, Qt::blue) << QColor(Qt::blue);
}

void tst_PictureWidgets::labelFillsItsSize()
{
    QFETCH(QPixmap, picture);
    QFETCH(QColor, expected);
    LabelPixmap label;
    label.resize(40, 30);
    label.setPicture(picture);
    const QImage shown = label.pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(shown.size(), QSize(40, 30));
    // Opposite corners are compared, so a picture that was only placed in the label without being
    // scaled would leave at least one of them wrong.
    QCOMPARE(shown.pixelColor(0, 0), expected);
    QCOMPARE(shown.pixelColor(39, 29), expected);
}

void tst_PictureWidgets::wrapperPassesPictureOn()
{
    WidgetLabelPixmap wrapper;
    wrapper.resize(64, 48);
    wrapper.show();
    // The label's size comes from the wrapper, so the window is shown first and the picture set
    // afterwards.
    QVERIFY(QTest::qWaitForWindowExposed(&wrapper));
    wrapper.setPicture(filled({8, 8}, Qt::red));
    // The label is found by its object name, so renaming it in the wrapper breaks this test.
    auto *label = wrapper.findChild<LabelPixmap *>("LPWidget");
    QVERIFY(label);
    const QImage shown = label->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(shown.size(), label->size());
    QCOMPARE(shown.pixelColor(shown.width() - 1, shown.height() - 1), QColor(Qt::red));
}

void tst_PictureWidgets::qrMatchesEncoderAtModuleSize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("moduleSize");
    // The expected image side in pixels; -1 means it is worked out from the reference code.
    QTest::addColumn<int>("side");
    // Eleven bytes are the most a version-1 code holds at level Q in 8-bit mode.
    QTest::newRow("version 1 at 4 pixels") << "kuvo://pay1" << 4 << 84;
    QTest::newRow("chinese text in utf-8") << "微信支付订单号20260101" << 3 << -1;
    QTest::newRow("one pixel per module") << "Case Sensitive" << 1 << -1;
}

void tst_PictureWidgets::qrMatchesEncoderAtModuleSize()
{
    QFETCH(QString, text);
    QFETCH(int, moduleSize);
    QFETCH(int, side);
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library choose the smallest version that fits. The result belongs to the
    // caller and must go back through QRcode_free.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> reference(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_Q), &QRcode_free);
    QVERIFY(reference);
    const int modules = reference->width;
    if (side < 0)
        side = modules * moduleSize;

    const QImage image = makeQrImage(text, moduleSize);
    QCOMPARE(image.size(), QSize(side, side));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The lowest bit of each module byte is its colour, 1 for dark. With 21 modules of 4
            // pixels, pixel (5, 9) lies in column 1 of row 2, which is byte 2 x 21 + 1 = 43.
            const bool dark = reference->data[(y / moduleSize) * modules + x / moduleSize] & 1;
            if (image.pixelColor(x, y) != (dark ? QColor(Qt::black) : QColor(Qt::white)))
                QFAIL(qPrintable(QString("pixel %1,%2 differs from module").arg(x).arg(y)));
        }
    }
}

void tst_PictureWidgets::qrOfNothingIsNull_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("moduleSize");
    QTest::newRow("empty text") << QString() << 4;
    // Even the largest QR code holds fewer than 3000 bytes in 8-bit mode, so the encoder itself
    // has to fail here.
    QTest::newRow("more than a code holds") << QString(3000, QChar('x')) << 1;
    QTest::newRow("no module size") << "abc" << 0;
}

void tst_PictureWidgets::qrOfNothingIsNull()
{
    QFETCH(QString, text);
    QFETCH(int, moduleSize);
    QVERIFY(makeQrImage(text, moduleSize).isNull());
}

KUVO_TEST_MAIN(tst_PictureWidgets)
#include "tst_PictureWidgets.moc"
