#include "widgets/VPushButton.h"

#include <QPainter>
#include <QtTest>
#include <cmath>

namespace {

QImage grabbed(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestVPushButton : public QObject {
    Q_OBJECT
private slots:
    void sizeHintsAreTurned_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("Set All") << "Set All";
        QTest::newRow("empty") << "";
        QTest::newRow("long") << "A rather long label for a narrow button";
    }
    void sizeHintsAreTurned()
    {
        QFETCH(QString, label);
        VPushButton b;
        b.textButton.setText(label);
        const QSize h = b.textButton.sizeHint();
        QCOMPARE(b.sizeHint(), QSize(h.height(), h.width()));
        const QSize m = b.textButton.minimumSizeHint();
        QCOMPARE(b.minimumSizeHint(), QSize(m.height(), m.width()));
        QVERIFY(b.text().isEmpty());
    }

    void emptyLabelPaintsPlainButton()
    {
        VPushButton v;
        QPushButton plain;
        v.resize(24, 90);
        plain.resize(24, 90);
        QCOMPARE(grabbed(v), grabbed(plain));
    }

    // The label is the text turned clockwise, reading from top to bottom, centred over
    // the face of a plain button. Glyph hinting differs between painters, so the grab is
    // compared by the ink it adds to the face, a little blurred: it must match the text
    // turned clockwise far better than the text turned the other way.
    void labelReadsTopToBottom()
    {
        VPushButton v;
        v.textButton.setText("Set All");
        v.resize(26, 100);
        QPushButton plain;
        plain.resize(v.size());
        const QImage face = grabbed(plain);
        const QImage got = grabbed(v);

        auto turned = [&](double angle) {
            QImage img = face;
            QPainter p(&img);
            p.setFont(v.font());
            p.setPen(Qt::black);
            p.translate(v.width() / 2.0, v.height() / 2.0);
            p.rotate(angle);
            p.drawText(QRectF(-v.height() / 2.0, -v.width() / 2.0, v.height(), v.width()),
                       Qt::AlignCenter, "Set All");
            return img;
        };
        auto ink = [&](const QImage& img, int x, int y) {
            return double(qMax(0, qGray(face.pixel(x, y)) - qGray(img.pixel(x, y))));
        };
        // Ink summed over 3 x 3 pixels, so a stroke hinted one pixel aside still counts.
        auto blurredInk = [&](const QImage& img, int x, int y) {
            double s = 0;
            for (int j = qMax(0, y - 1); j <= qMin(img.height() - 1, y + 1); ++j)
                for (int i = qMax(0, x - 1); i <= qMin(img.width() - 1, x + 1); ++i)
                    s += ink(img, i, j);
            return s;
        };
        auto similarity = [&](const QImage& other) {
            double ab = 0, aa = 0, bb = 0;
            for (int y = 0; y < got.height(); ++y)
                for (int x = 0; x < got.width(); ++x) {
                    const double a = blurredInk(got, x, y), b = blurredInk(other, x, y);
                    ab += a * b;
                    aa += a * a;
                    bb += b * b;
                }
            return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
        };
        const double clockwise = similarity(turned(90)), otherWay = similarity(turned(-90));
        QVERIFY2(clockwise > 0.8 && otherWay < clockwise - 0.2,
                 qPrintable(QString("%1 %2").arg(clockwise).arg(otherWay)));

        int top = v.height(), bottom = -1, left = v.width(), right = -1;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
                if (ink(got, x, y) > 100) {
                    top = qMin(top, y);
                    bottom = qMax(bottom, y);
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        QVERIFY(bottom - top > 2 * (right - left));
        QVERIFY(qAbs((top + bottom) / 2 - v.height() / 2) <= 2);
    }
};

QTEST_MAIN(TestVPushButton)
#include "tst_VPushButton.moc"
