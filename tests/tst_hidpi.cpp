// The frame, the menus and the tool buttons on screens of 1, 1.5 and 2 device pixels to a
// pixel. CTest runs this binary once per scale with QT_SCALE_FACTOR set, since the factor must
// be known before the application object is made.

#include "app/placement.h"
#include "controls/flattoolbutton.h"
#include "imagematch.h"
#include "skin/package.h"
#include "skin/skinform.h"
#include "skin/skinmenu.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <cmath>

using namespace skin;

namespace {

constexpr TBorderIcons kMainIcons = biSystemMenu | biMinimize | biRollUp | biMinimizeToTray;

// At 1.5 the large pictures are scaled by three quarters with the painter's filter; the test
// scales them with QImage's, which weighs neighbours a little differently.
constexpr int kScaledTolerance = 40;

qreal scaleFactor()
{
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1.0;
}

QImage rgb(const QImage &image)
{
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    out.setDevicePixelRatio(1);
    return out;
}

// The device pixels of a rectangle in the window's coordinates; the rectangles are chosen on
// even coordinates so that they fall on whole device pixels at 1.5 too.
QImage devicePixels(const QImage &grab, const QRect &rect, qreal ratio)
{
    return rgb(grab).copy(
        QRect(QPoint(qRound(rect.x() * ratio), qRound(rect.y() * ratio)),
              QSize(qRound(rect.width() * ratio), qRound(rect.height() * ratio))));
}

// What a part `source` of a picture and its large copy should look like at `ratio`: the picture
// itself at 1, the large one at 2, the large one scaled by three quarters at 1.5.
QImage expectedAt(const QImage &small, const QImage &large, const QRect &source, qreal ratio)
{
    if (ratio == 1)
        return rgb(small).copy(source);
    const QImage part = rgb(large).copy(QRect(source.topLeft() * 2, source.size() * 2));
    if (ratio == 2)
        return part;
    return part.scaled(QSize(qRound(source.width() * ratio), qRound(source.height() * ratio)),
                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The mean difference of all channels of two pictures of the same size.
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// Checks that `shown` is the picture part as expected at ratio: exact at 1, within the
// comparison tolerance at 2, and at 1.5 within kScaledTolerance and nearer the large picture
// than the small one enlarged.
void checkShown(const QImage &shown, const QImage &small, const QImage &large, const QRect &source,
                qreal ratio)
{
    const QImage expected = expectedAt(small, large, source, ratio);
    if (ratio == 1) {
        QCOMPARE(shown, expected);
        return;
    }
    const int tolerance = ratio == 2 ? imagematch::kTolerance : kScaledTolerance;
    const QString difference = imagematch::imageDifference(expected, shown, tolerance);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    const QImage enlarged = rgb(small).copy(source).scaled(expected.size(), Qt::IgnoreAspectRatio,
                                                           Qt::SmoothTransformation);
    QVERIFY2(meanDifference(shown, expected) < meanDifference(shown, enlarged),
             qPrintable(QStringLiteral("%1 from the large picture, %2 from the small one")
                            .arg(meanDifference(shown, expected))
                            .arg(meanDifference(shown, enlarged))));
}

} // namespace

class TestHiDpi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void largePicturesAreTwiceTheSkinsPictures();
    void frameShowsThePictureAtTheScreensScale_data();
    void frameShowsThePictureAtTheScreensScale();
    void frameKeepsItsGeometryAtEveryScale();
    void menuShowsItsPictureAtTheScreensScale();
    void toolButtonShowsItsLargeGlyph_data();
    void toolButtonShowsItsLargeGlyph();
    void largeGlyphOfTheWrongSizeIsNotUsed();
    void mainWindowSizedWindowStartsOnTheWorkArea();
    void placementIsExactInDevicePixels_data();
    void placementIsExactInDevicePixels();
};

void TestHiDpi::initTestCase()
{
    QWidget probe;
    QCOMPARE(probe.devicePixelRatioF(), scaleFactor());
}

void TestHiDpi::largePicturesAreTwiceTheSkinsPictures()
{
    const Skin &skin = *storedSkin();
    QCOMPARE(skin.largeFrame().size(), 2 * skin.frame.size());
    QCOMPARE(skin.largeFrame().devicePixelRatio(), 2.0);
    QCOMPARE(skin.frameFor(1), skin.frame);
    QCOMPARE(skin.frameFor(1.5), skin.largeFrame());
    // The pictures the frame, the menus and the hints draw with; the skin's own control
    // pictures are drawn by nothing and not carried large.
    const QList<int> drawn = {0, skin.popup.picture, skin.menuItem.picture, skin.hint.picture};
    for (int i = 0; i < skin.pictures.size(); ++i) {
        const QImage large = skin.largePicture(i);
        QCOMPARE(large.isNull(), !drawn.contains(i));
        if (!large.isNull()) {
            QCOMPARE(large.size(), 2 * skin.pictures[i].size());
            QCOMPARE(skin.picture(i, 2), large);
            QCOMPARE(skin.picture(i, 1), skin.pictures[i]);
        }
    }
}

void TestHiDpi::frameShowsThePictureAtTheScreensScale_data()
{
    // In a 300 x 200 window with the frame around it, 322 by 242: places in the window and the
    // part of main.bmp (or of active.BMP for the blank maximise place) that shows there.
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<bool>("fromActive");
    QTest::newRow("top left corner") << QRect(0, 0, 12, 12) << QRect(0, 0, 12, 12) << false;
    QTest::newRow("top right corner") << QRect(310, 0, 12, 12) << QRect(176, 0, 12, 12) << false;
    QTest::newRow("bottom left corner") << QRect(0, 232, 12, 10) << QRect(0, 118, 12, 10) << false;
    QTest::newRow("bottom right corner")
        << QRect(310, 232, 12, 10) << QRect(176, 118, 12, 10) << false;
    QTest::newRow("close button") << QRect(292, 6, 22, 22) << QRect(158, 6, 22, 22) << false;
    QTest::newRow("system menu button") << QRect(8, 6, 22, 22) << QRect(8, 6, 22, 22) << false;
    QTest::newRow("blank maximise place") << QRect(268, 6, 22, 22) << QRect(7, 116, 22, 22) << true;
}

void TestHiDpi::frameShowsThePictureAtTheScreensScale()
{
    QFETCH(QRect, place);
    QFETCH(QRect, source);
    QFETCH(bool, fromActive);
    const auto skin = storedSkin();
    QWidget window;
    window.setFixedSize(300, 200);
    new SkinForm(&window, skin, kMainIcons);
    QCOMPARE(window.size(), QSize(322, 242));

    const qreal ratio = scaleFactor();
    const QImage grab = window.grab().toImage();
    QCOMPARE(grab.size(), QSize(qRound(322 * ratio), qRound(242 * ratio)));
    const QImage small = fromActive ? skin->pictures[0] : skin->frame;
    const QImage large = fromActive ? skin->largePicture(0) : skin->largeFrame();
    checkShown(devicePixels(grab, place, ratio), small, large, source, ratio);
}

void TestHiDpi::frameKeepsItsGeometryAtEveryScale()
{
    // Layout and hit areas are in pixels of the window, whatever the screen's scale.
    QWidget window;
    window.setFixedSize(300, 200);
    auto *frame = new SkinForm(&window, storedSkin(), kMainIcons);
    QCOMPARE(frame->client()->geometry(), QRect(11, 32, 300, 200));
    QCOMPARE(frame->buttonRect("cmclose"), QRect(292, 5, 23, 24));
    QCOMPARE(frame->buttonRect("cmsysmenu"), QRect(7, 5, 23, 24));
}

void TestHiDpi::menuShowsItsPictureAtTheScreensScale()
{
    const auto skin = storedSkin();
    SkinPopupMenu menu(skin);
    menu.addAction(QStringLiteral("关闭(&C)"));
    menu.adjustSize();
    const qreal ratio = scaleFactor();
    const QImage grab = menu.grab().toImage();
    // The top left corner of the pop-up window's picture, above and left of the items.
    const QRect corner(0, 0, 14, 2);
    checkShown(devicePixels(grab, corner, ratio), skin->picture(skin->popup.picture),
               skin->largePicture(skin->popup.picture), corner, ratio);
}

void TestHiDpi::toolButtonShowsItsLargeGlyph_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRgb>("key");
    // One picture keyed on white and one on magenta.
    QTest::newRow("back") << QStringLiteral("back") << qRgb(255, 255, 255);
    QTest::newRow("cut") << QStringLiteral("cut") << qRgb(255, 0, 255);
}

void TestHiDpi::toolButtonShowsItsLargeGlyph()
{
    QFETCH(QString, name);
    QFETCH(QRgb, key);
    storedPackage(); // registers the program's resources
    const QImage glyph(QStringLiteral(":/forms/%1.bmp").arg(name));
    QImage largeGlyph(QStringLiteral(":/forms/hidpi/%1@2x.png").arg(name));
    // The reader takes "@2x" for a ratio of 2; the test works in the picture's pixels.
    largeGlyph.setDevicePixelRatio(1);
    QVERIFY(!glyph.isNull());
    QCOMPARE(largeGlyph.size(), 2 * glyph.size());

    controls::FlatToolButton button;
    button.setText(QStringLiteral("后退"));
    button.setGlyph(glyph, largeGlyph);
    button.resize(50, 54);
    const QRect place = button.glyphRect();
    // The picture's place, in the button's pixels, does not move with the scale.
    QCOMPARE(place.size(), glyph.size());

    // What the button should show: the small picture with its key colour on the white face,
    // the large one blended over it.
    QImage small = rgb(glyph);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            if ((small.pixel(x, y) & 0xffffff) == (key & 0xffffff))
                small.setPixel(x, y, qRgb(255, 255, 255));
    QImage large(largeGlyph.size(), QImage::Format_RGB32);
    large.fill(Qt::white);
    QPainter(&large).drawImage(0, 0, largeGlyph);

    const qreal ratio = scaleFactor();
    const QImage grab = button.grab().toImage();
    // The part of the picture that starts and ends on even coordinates of the button, which
    // fall on whole device pixels at 1.5 too.
    const int dx = place.x() % 2, dy = place.y() % 2;
    const QRect part(dx, dy, (glyph.width() - dx) / 2 * 2, (glyph.height() - dy) / 2 * 2);
    checkShown(devicePixels(grab, part.translated(place.topLeft()), ratio), small, large, part,
               ratio);
}

void TestHiDpi::largeGlyphOfTheWrongSizeIsNotUsed()
{
    QImage glyph(20, 20, QImage::Format_RGB32);
    glyph.fill(Qt::white);
    glyph.setPixel(5, 5, qRgb(0, 0, 255));
    QImage wrong(30, 30, QImage::Format_ARGB32);
    wrong.fill(qRgb(255, 0, 0));
    controls::FlatToolButton button;
    button.setGlyph(glyph, wrong);
    QVERIFY(button.largeGlyph().isNull());
    button.resize(40, 50);
    const QImage grab = button.grab().toImage();
    const qreal ratio = scaleFactor();
    const QPoint dot = button.glyphRect().topLeft() + QPoint(5, 5);
    // The small picture, enlarged by the screen: a blue dot and no red anywhere.
    QCOMPARE(grab.pixelColor(QPoint(qRound((dot.x() + 0.5) * ratio - 0.5),
                                    qRound((dot.y() + 0.5) * ratio - 0.5))),
             QColor(0, 0, 255));
    for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x)
            QVERIFY(grab.pixelColor(x, y) != QColor(255, 0, 0));
}

void TestHiDpi::mainWindowSizedWindowStartsOnTheWorkArea()
{
    // The main window with its frame, 560 by 699, on the offscreen screen of 800 by 800 device
    // pixels: it fits at 1, and is too tall from 1.5 on and too wide at 2.
    QWidget window;
    window.setFixedSize(560, 699);
    app::centreWindow(&window);
    const QRect work = window.screen()->availableGeometry();
    const QRect placed = window.frameGeometry();
    if (placed.width() <= work.width())
        QCOMPARE(placed.center().x(), work.center().x());
    else
        QCOMPARE(placed.left(), work.left());
    if (placed.height() <= work.height())
        QCOMPARE(placed.center().y(), work.center().y());
    else
        QCOMPARE(placed.top(), work.top());
}

void TestHiDpi::placementIsExactInDevicePixels_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QPoint>("expected");

    // A 1280 by 1024 screen with a 40 px panel along its top; the main window with its frame,
    // 560 by 699, fits at 1 and 1.25, is too tall from 1.5 on and too wide at 3. Logical
    // positions rounded to device pixels gave 41 at 1.5 and 39, under the panel, at 3.
    const QRect underTopPanel(0, 40, 1280, 984);
    const QSize main(560, 699);
    QTest::newRow("1") << main << 1.0 << underTopPanel << underTopPanel << QPoint(360, 182);
    QTest::newRow("1.25") << main << 1.25 << underTopPanel << underTopPanel << QPoint(290, 95);
    QTest::newRow("1.5") << main << 1.5 << underTopPanel << underTopPanel << QPoint(220, 40);
    QTest::newRow("2") << main << 2.0 << underTopPanel << underTopPanel << QPoint(80, 40);
    QTest::newRow("3") << main << 3.0 << underTopPanel << underTopPanel << QPoint(0, 40);
    // A panel of an odd width on the left, and one that no scale divides.
    const QRect besideLeftPanel(33, 0, 1247, 1024);
    QTest::newRow("left panel, 1.5")
        << main << 1.5 << besideLeftPanel << besideLeftPanel << QPoint(237, 0);
    QTest::newRow("left panel, 3")
        << main << 3.0 << besideLeftPanel << besideLeftPanel << QPoint(33, 0);
    // A second screen to the right, with a panel along its bottom.
    const QRect secondScreen(1280, 0, 1920, 1050);
    QTest::newRow("second screen, 1.25")
        << main << 1.25 << secondScreen << secondScreen << QPoint(1890, 88);
    // A message box over the main window, and over a window at the work area's corner: the
    // box stays on the work area.
    QTest::newRow("over a window, 1.5")
        << QSize(300, 150) << 1.5 << QRect(220, 40, 840, 1049) << underTopPanel << QPoint(415, 452);
    QTest::newRow("over a window in the corner, 3")
        << QSize(300, 150) << 3.0 << QRect(0, 40, 100, 100) << underTopPanel << QPoint(0, 40);
}

void TestHiDpi::placementIsExactInDevicePixels()
{
    QFETCH(QSize, frame);
    QFETCH(qreal, ratio);
    QFETCH(QRect, area);
    QFETCH(QRect, workArea);
    QFETCH(QPoint, expected);
    const QPoint placed = app::placedDevicePosition(frame, ratio, area, workArea);
    QCOMPARE(placed, expected);
    QVERIFY(placed.x() >= workArea.left() && placed.y() >= workArea.top());
}

QTEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
