// The windows' texts as the X server shows them, at 96, 144 and 192 dpi: each letter's ink lies
// where the metrics of the font the widget uses put that letter (the advance of the text before
// it, plus the letter's own box), so letters are neither squeezed nor spread apart.
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <cmath>

#include "tests/qtui/WindowHarness.h"
#include "tests/qtui/WindowTexts.h"
#include "tests/qtui/x11/X11Window.h"

using namespace ardel::test::window_texts;
using namespace ardel;
using namespace ardel::test;

namespace {
constexpr double kMaxWrong = 0.1;  // of the ink columns; letters spread apart miss about half of theirs

struct Interval {
    int left = 0;
    int right = 0;  // inclusive
};

// Device-pixel columns of each letter's ink, the first ink at 0: each letter where the text's
// advances put it, with the box the face gives it. Boxes come from the face at a size where it
// has them exactly: a bitmap face at its own size, a scalable one large (at a small size hinting
// rounds every box out to whole pixels).
QList<Interval> predictedInk(const QFont& font, const QString& text, double ratio) {
    constexpr int kReferencePixels = 200;
    const QFontMetricsF layout(font);
    QFont reference = font;
    double scale = ratio;  // device pixels per pixel of the reference
    if (QFontDatabase::isSmoothlyScalable(QFontInfo(font).family())) {
        reference.setPixelSize(kReferencePixels);
        scale = font.pixelSize() * ratio / kReferencePixels;
    }
    const QFontMetricsF boxes(reference);
    QList<Interval> ink;
    double firstLeft = NAN;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isSpace()) continue;
        const QRectF box = boxes.tightBoundingRect(QString(text[i]));
        if (box.width() <= 0) continue;
        const double x = layout.horizontalAdvance(text.left(i)) * ratio;
        if (std::isnan(firstLeft)) firstLeft = x + box.left() * scale;
        ink.append({static_cast<int>(std::lround(x + box.left() * scale - firstLeft)),
                    static_cast<int>(std::lround(x + box.right() * scale - firstLeft)) - 1});
    }
    return ink;
}

// Columns of `rows` in which some pixel is nearer the text's colour than the background's.
QList<bool> inkColumns(const QImage& image, int top, int bottom) {
    int lightest = 0, darkest = 255;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int g = qGray(image.pixel(x, y));
            lightest = std::max(lightest, g);
            darkest = std::min(darkest, g);
        }
    const int threshold = (lightest + darkest) / 2;
    QList<bool> columns(image.width(), false);
    for (int x = 0; x < image.width(); ++x)
        for (int y = top; y <= bottom && !columns[x]; ++y) columns[x] = qGray(image.pixel(x, y)) < threshold;
    return columns;
}

struct Comparison {
    int inkColumns = 0;  // predicted
    int wrong = 0;       // predicted ink not drawn, or ink drawn where none was predicted
    QString detail;
};

bool within(const QList<Interval>& intervals, int x, int margin) {
    return std::any_of(intervals.begin(), intervals.end(),
                       [&](const Interval& i) { return x >= i.left - margin && x <= i.right + margin; });
}

// Drawn ink against predicted ink, column by column; a letter's edge column may go either way
// (rounding, anti-aliasing).
Comparison compare(const QList<bool>& drawn, const QList<Interval>& predicted) {
    Comparison c;
    const auto first = std::find(drawn.begin(), drawn.end(), true);
    if (first == drawn.end() || predicted.isEmpty()) {
        c.detail = "no ink";
        return c;
    }
    const int origin = static_cast<int>(first - drawn.begin());
    QString seen, expected;
    for (int x = 0; x <= predicted.back().right + 1; ++x) {
        const int at = origin + x;
        const bool ink = at < drawn.size() && drawn[at];
        const bool inside = within(predicted, x, -1);
        if (within(predicted, x, 0)) ++c.inkColumns;
        if ((inside && !ink) || (ink && !within(predicted, x, 1))) ++c.wrong;
        seen += ink ? '#' : '.';
        expected += within(predicted, x, 0) ? '#' : '.';
    }
    c.detail = "drawn    " + seen + "\nexpected " + expected;
    return c;
}

// What the screen shows of `widget`, rows top..bottom of it (Qt pixels), against `text` in its font.
void checkSpacing(const QWidget& widget, const QString& text, int top, int bottom) {
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(widget.window()->winId(), at.x(), at.y(), widget.width(), widget.height())
                             .toImage();
    const double ratio = shown.devicePixelRatio();
    const QList<bool> drawn =
        inkColumns(shown, static_cast<int>(top * ratio), static_cast<int>(std::ceil((bottom + 1) * ratio)) - 1);
    const Comparison c = compare(drawn, predictedInk(widget.font(), text, ratio));
    const QString report = QString("%1 \"%2\" in %3 %4px: %5 of %6 columns wrong\n%7")
                               .arg(widget.objectName(), text, widget.font().family())
                               .arg(widget.font().pixelSize())
                               .arg(c.wrong)
                               .arg(c.inkColumns)
                               .arg(c.detail);
    QVERIFY2(c.inkColumns > 0 && c.wrong <= kMaxWrong * c.inkColumns, qPrintable(report));
}

void checkSpacing(const QWidget& widget, const QString& text) { checkSpacing(widget, text, 0, widget.height() - 1); }

HarnessSetup internal() {
    HarnessSetup s;
    s.internMode = true;  // the log window is shown
    return s;
}
}  // namespace

class TextSpacingTest : public QObject {
    Q_OBJECT
private slots:
    void mainWindowTextsAreEvenlySpaced();
    void logLinesAreEvenlySpaced();
};

void TextSpacingTest::mainWindowTextsAreEvenlySpaced() {
    WindowHarness h(internal());
    h.setPortText("/dev/ttyUSB10");
    h.main().StatusBar1Text->setText("Update ARDEL33 V3.80 succesfully completed.");
    h.showAndSettle();
    QVERIFY(QTest::qWaitForWindowExposed(&h.main(), kSettleMs));
    h.main().btnClose->setFocus();  // no text cursor in the port box
    QTest::qWait(200);              // drawn
    checkSpacing(*h.main().Label1, h.main().Label1->text());
    checkSpacing(*h.main().cbxPort->lineEdit(), h.main().cbxPort->currentText());
    checkSpacing(*h.main().StatusBar1Text, h.main().StatusBar1Text->text());
}

void TextSpacingTest::logLinesAreEvenlySpaced() {
    WindowHarness h(internal());
    h.showAndSettle();
    h.log().Add("Vector table is programmed.");
    QVERIFY(QTest::qWaitForWindowExposed(&h.log(), kSettleMs));
    QTest::qWait(200);
    const QPlainTextEdit& memo = *h.log().Memo1;
    const QTextBlock line = memo.document()->firstBlock();
    const QRect band = memo.cursorRect(QTextCursor(line));
    checkSpacing(*memo.viewport(), line.text(), band.top(), band.bottom());
}

QTEST_MAIN(TextSpacingTest)
#include "TextSpacingTest.moc"
