/*
 * Checks imagematch's two comparisons, one of decoded pictures within a tolerance and one of whole
 * files by name, against committed art and copies of it with single bytes, pixels, table entries
 * or mask bits altered. The helpers find those bytes from the BMP and icon headers (little-endian
 * offsets of the standard layouts) and edit the bytes in place. Each data row pairs an expected
 * and an actual input with whether they should match. An empty difference string means a match;
 * otherwise the string is printed as the failure message.
 */
#include "imagematch.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

#include <algorithm>

namespace {

// The committed art the comparison is made for: real files of each kind.
QByteArray formsFile(const char *name)
{
    // The path is the ODELANE_FORMS directory joined with the relative name; an unreadable file
    // stops the whole run through qFatal rather than failing one row.
    QFile file(QStringLiteral(ODELANE_FORMS "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

quint32 u32At(const QByteArray &bytes, qsizetype at)
{
    // Little-endian: the byte at `at + 3` is shifted in first and ends up most significant, so
    // bytes 0x36 0x00 0x00 0x00 give 54.
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uchar(bytes[at + i]);
    return value;
}

// The byte moved by `levels`, downwards where it would pass 255.
void shift(QByteArray &bytes, qsizetype at, int levels)
{
    const int value = uchar(bytes[at]);
    // A byte of 250 moved by 20 would pass 255, so it becomes 230; the change always has the size
    // `levels`, in one direction or the other.
    bytes[at] = char(value + levels <= 255 ? value + levels : value - levels);
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("cannot encode a %s file", format);
    return bytes;
}

// The BMP's pixel in the middle: where its data lies (bottom-up rows of whole words).
qsizetype bmpMiddle(const QByteArray &bmp)
{
    // BMP header fields: width at 18, height at 22, bits per pixel as a 16-bit value at 28 and the
    // offset of the pixel data at 10.
    const int width = int(u32At(bmp, 18)), height = int(u32At(bmp, 22));
    const int bytes = (uchar(bmp[28]) | uchar(bmp[29]) << 8) / 8;
    // Rows are padded to whole 4-byte words: 5 pixels of 3 bytes take 15 bytes and are stored in
    // 16.
    const qsizetype stride = (qsizetype(width) * bytes + 3) / 4 * 4;
    // Row height / 2 is counted from the first stored row, which is the bottom one when the rows
    // are stored bottom-up.
    return u32At(bmp, 10) + (height / 2) * stride + (width / 2) * bytes;
}

// Image `index` of an icon file: where its header lies.
qsizetype iconImageAt(const QByteArray &ico, int index)
{
    // The directory starts after the 6-byte icon header and has 16 bytes per entry; the image data
    // offset sits 12 bytes into an entry.
    return u32At(ico, 6 + 16 * index + 12);
}

// The middle pixel of a 16 px image of an icon file, or its mask bit.
qsizetype iconMiddle(const QByteArray &ico, int index)
{
    const qsizetype at = iconImageAt(ico, index);
    // Bit count of the image's 40-byte bitmap header, at byte 14 of it; only 8-bit images carry a
    // colour table of 256 four-byte entries.
    const int bits = uchar(ico[at + 14]);
    const qsizetype colors = bits == 8 ? 256 : 0;
    // Row 8 of the 16, then pixel 8 of that row. A 16 px row is already a whole number of words at
    // 8 or 32 bits.
    return at + 40 + 4 * colors + 8 * 16 * bits / 8 + 8 * bits / 8;
}

qsizetype iconMiddleMaskByte(const QByteArray &ico, int index)
{
    const qsizetype at = iconImageAt(ico, index);
    const int bits = uchar(ico[at + 14]);
    const qsizetype colors = bits == 8 ? 256 : 0;
    // The AND mask follows the colour data: rows of 16 bits padded to 4 bytes. Byte 1 of row 8
    // holds pixels 8 to 15, with pixel 8 in the top bit.
    return at + 40 + 4 * colors + 16 * 16 * bits / 8 + 8 * 4 + 1;
}

QImage withPixelShifted(QImage image, QPoint at, int levels)
{
    const QRgb pixel = image.pixel(at);
    // Same rule as shift(): green moves up by `levels` unless it would pass 255, and then it moves
    // down.
    const int green =
        qGreen(pixel) + levels <= 255 ? qGreen(pixel) + levels : qGreen(pixel) - levels;
    image.setPixel(at, qRgba(qRed(pixel), green, qBlue(pixel), qAlpha(pixel)));
    return image;
}

// The same picture with its colour table in reverse order.
QImage withTableReversed(const QImage &indexed)
{
    QImage out = indexed;
    QList<QRgb> table = indexed.colorTable();
    std::reverse(table.begin(), table.end());
    out.setColorTable(table);
    const int last = int(table.size()) - 1;
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, uint(last - indexed.pixelIndex(x, y)));
    }
    return out;
}

} // namespace

// Data-driven cases for imagematch::imageDifference, imagematch::fileDifference and
// imagematch::iconImages.
class TestImageMatch : public QObject {
    Q_OBJECT
private slots:
    void picturesMatchWithinTheTolerance_data();
    void picturesMatchWithinTheTolerance();
    void filesMatchByTheirDecodedPixels_data();
    void filesMatchByTheirDecodedPixels();
    void iconImagesAreReadAsShown();
};

void TestImageMatch::picturesMatchWithinTheTolerance_data()
{
    QTest::addColumn<QImage>("actual");
    QTest::addColumn<bool>("matches");

    QImage base(6, 5, QImage::Format_ARGB32);
    for (int y = 0; y < base.height(); ++y) {
        for (int x = 0; x < base.width(); ++x)
            base.setPixel(x, y, qRgba(40 * x, 50 * y, 200, x == 0 ? 0 : 255 - 20 * y));
    }
    QTest::newRow("same") << base << true;
    QTest::newRow("one level") << withPixelShifted(base, {3, 2}, 1) << true;
    QTest::newRow("two levels") << withPixelShifted(base, {3, 2}, 2) << true;
    // The rows expect a change of two levels in one channel to pass and a change of three to fail.
    QTest::newRow("three levels") << withPixelShifted(base, {3, 2}, 3) << false;
    QTest::newRow("twenty levels") << withPixelShifted(base, {5, 4}, 20) << false;

    // A transparent pixel shows nothing, whatever colour it keeps; a faint one little more.
    QImage hidden = base;
    // All three alpha rows change only column 0, where the base is fully transparent.
    hidden.setPixel(0, 1, qRgba(255, 255, 255, 0));
    QTest::newRow("colour of a transparent pixel") << hidden << true;
    QImage faint = base;
    faint.setPixel(0, 2, qRgba(255, 255, 255, 1));
    QTest::newRow("alpha 0 becomes 1") << faint << true;
    QImage shown = base;
    shown.setPixel(0, 3, qRgba(255, 255, 255, 20));
    QTest::newRow("alpha 0 becomes 20") << shown << false;

    QTest::newRow("one column less") << base.copy(0, 0, 5, 5) << false;
    // The same colours without alpha still fail: the format counts as well as the pixels.
    QTest::newRow("no alpha channel") << base.convertToFormat(QImage::Format_RGB32) << false;
}

void TestImageMatch::picturesMatchWithinTheTolerance()
{
    QFETCH(QImage, actual);
    QFETCH(bool, matches);

    // Built again rather than passed in, so every row is compared against the same base picture.
    QImage expected(6, 5, QImage::Format_ARGB32);
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x)
            expected.setPixel(x, y, qRgba(40 * x, 50 * y, 200, x == 0 ? 0 : 255 - 20 * y));
    }
    const QString difference = imagematch::imageDifference(expected, actual);
    QVERIFY2(difference.isEmpty() == matches, qPrintable(difference));
}

void TestImageMatch::filesMatchByTheirDecodedPixels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("actual");
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<bool>("matches");

    const auto row = [](const char *what, const char *name, const QByteArray &expected,
                        const QByteArray &actual, bool keyed, bool matches) {
        QTest::newRow(what) << QString::fromLatin1(name) << expected << actual << keyed << matches;
    };

    // BMP: the pixel data in place, the bit count from the header.
    const QByteArray cut = formsFile("cut.bmp"); // 32 bits, magenta key
    QByteArray cutOne = cut, cutTwenty = cut;
    // +1 is the green byte of the BGR(A) pixel in the middle.
    shift(cutOne, bmpMiddle(cut) + 1, 1);
    shift(cutTwenty, bmpMiddle(cut) + 1, 20);
    row("bmp unchanged", "cut.bmp", cut, cut, true, true);
    row("bmp pixel one level", "cut.bmp", cut, cutOne, true, true);
    row("bmp pixel twenty levels", "cut.bmp", cut, cutTwenty, true, false);
    const QImage cutImage = QImage::fromData(cut, "BMP");
    // The same decoded pixels in another BMP encoding are expected to fail, because BMPs are
    // compared as stored.
    row("bmp 24 instead of 32 bits", "cut.bmp", cut, encoded(cutImage, "BMP"), true, false);

    // A button shows its white face where the key colour is: an edge pixel that came out
    // transparent instead of almost white looks the same; a key colour of its own does not.
    const QRgb key = cutImage.pixel(0, cutImage.height() - 1);
    QPoint nearWhite(-1, -1);
    // Both loops stop at the first almost-white pixel that is not the key colour.
    for (int y = 0; y < cutImage.height() && nearWhite.x() < 0; ++y) {
        for (int x = 0; x < cutImage.width() && nearWhite.x() < 0; ++x) {
            const QRgb p = cutImage.pixel(x, y);
            if (p != key && qRed(p) >= 253 && qGreen(p) >= 253 && qBlue(p) >= 253)
                nearWhite = QPoint(x, y);
        }
    }
    // Without such a pixel, the keyed-edge rows below would test nothing.
    QVERIFY(nearWhite.x() >= 0);
    QByteArray keyedEdgeBmp = cut;
    {
        // At 32 bits a row is already whole words, so no padding is needed; the row index is
        // flipped because the rows are stored bottom-up.
        const qsizetype stride = 4 * cutImage.width();
        const qsizetype at =
            u32At(cut, 10) + (cutImage.height() - 1 - nearWhite.y()) * stride + 4 * nearWhite.x();
        // Stored as B, G, R: the edge pixel now carries the key colour and is shown as the white
        // face only when keying is on.
        keyedEdgeBmp[at] = char(qBlue(key));
        keyedEdgeBmp[at + 1] = char(qGreen(key));
        keyedEdgeBmp[at + 2] = char(qRed(key));
    }
    row("keyed edge pixel left out", "cut.bmp", cut, keyedEdgeBmp, true, true);
    // The same bytes fail without keying, so the previous row passes only because of the key.
    row("unkeyed edge pixel left out", "cut.bmp", cut, keyedEdgeBmp, false, false);
    QByteArray otherKey = cut;
    {
        const qsizetype corner = u32At(cut, 10); // bottom-left: the first pixel stored
        // Altering the pixel that defines the key changes the key itself, which must not count as
        // a match.
        shift(otherKey, corner, 1);
    }
    row("another key colour", "cut.bmp", cut, otherKey, true, false);

    // PNG: decoded, so the encoder's choices do not count, but the format does.
    const QByteArray icon = formsFile("icons/odelane-32.png");
    const QImage iconImage = QImage::fromData(icon, "PNG");
    // PNGs are compared by their decoded pixels, so re-encoding the same picture matches.
    row("png re-encoded", "odelane-32.png", icon, encoded(iconImage, "PNG"), false, true);
    row("png pixel one level", "odelane-32.png", icon,
        encoded(withPixelShifted(iconImage, {16, 16}, 1), "PNG"), false, true);
    row("png pixel twenty levels", "odelane-32.png", icon,
        encoded(withPixelShifted(iconImage, {16, 16}, 20), "PNG"), false, false);
    row("png one row less", "odelane-32.png", icon, encoded(iconImage.copy(0, 0, 32, 31), "PNG"),
        false, false);
    const QByteArray indexed = formsFile("icons/odelane-indexed-32.png");
    const QImage indexedImage = QImage::fromData(indexed, "PNG");
    // Guards the committed file's format, so the rows below really exercise an indexed picture.
    QCOMPARE(indexedImage.format(), QImage::Format_Indexed8);
    row("indexed png, table in another order", "odelane-indexed-32.png", indexed,
        encoded(withTableReversed(indexedImage), "PNG"), false, true);
    QImage brighter = indexedImage;
    // Lightening one table entry by 30% changes every pixel that uses that index, including the
    // one at (16, 16).
    brighter.setColor(indexedImage.pixelIndex(16, 16),
                      QColor(indexedImage.pixel(16, 16)).lighter(130).rgb());
    row("indexed png, a colour lighter", "odelane-indexed-32.png", indexed,
        encoded(brighter, "PNG"), false, false);
    row("indexed png as 32 bits", "odelane-indexed-32.png", indexed,
        encoded(indexedImage.convertToFormat(QImage::Format_ARGB32), "PNG"), false, false);

    // Icon file: the first four images have 8 bits, the others 32; image 4 is 16 px.
    const QByteArray ico = formsFile("icons/odelane.ico");
    QByteArray icoOne = ico, icoTwenty = ico, tableOne = ico, tableTwenty = ico, masked = ico;
    // Image 4 is 16 px at 32 bits; +1 is the green byte of its BGRA middle pixel.
    shift(icoOne, iconMiddle(ico, 4) + 1, 1);
    shift(icoTwenty, iconMiddle(ico, 4) + 1, 20);
    // Image 0 is 8-bit: the byte at its middle pixel is an index, and this is the offset of the
    // table entry it selects.
    const qsizetype entry = iconImageAt(ico, 0) + 40 + 4 * uchar(ico[iconMiddle(ico, 0)]);
    shift(tableOne, entry, 1);
    shift(tableTwenty, entry, 20);
    // Flipping the top bit toggles the mask of pixel 8 in row 8, changing its transparency but not
    // its colour.
    masked[iconMiddleMaskByte(ico, 4)] = char(uchar(masked[iconMiddleMaskByte(ico, 4)]) ^ 0x80);
    QByteArray fewer = ico;
    // The low byte of the image count in the icon header, reduced by one from the file's 12
    // images.
    fewer[4] = char(11);
    row("ico unchanged", "odelane.ico", ico, ico, false, true);
    row("ico pixel one level", "odelane.ico", ico, icoOne, false, true);
    row("ico pixel twenty levels", "odelane.ico", ico, icoTwenty, false, false);
    row("ico colour table one level", "odelane.ico", ico, tableOne, false, true);
    row("ico colour table twenty levels", "odelane.ico", ico, tableTwenty, false, false);
    row("ico pixel masked out", "odelane.ico", ico, masked, false, false);
    row("ico with an image less", "odelane.ico", ico, fewer, false, false);

    // A name that is not a picture is compared byte for byte, so a single added space fails.
    row("other files byte for byte", "skin.ini", "[VERSION]\r\n", "[VERSION] \r\n", false, false);
}

void TestImageMatch::filesMatchByTheirDecodedPixels()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, actual);
    QFETCH(bool, keyed);
    QFETCH(bool, matches);

    const QString difference = imagematch::fileDifference(
        name, expected, actual,
        keyed ? imagematch::BmpKey::BottomLeftOnWhite : imagematch::BmpKey::None);
    QVERIFY2(difference.isEmpty() == matches, qPrintable(difference));
}

void TestImageMatch::iconImagesAreReadAsShown()
{
    QString error;
    // Failure is reported as an empty list, with the reason written to `error`.
    const QList<QImage> images = imagematch::iconImages(formsFile("icons/odelane.ico"), &error);
    QVERIFY2(!images.isEmpty(), qPrintable(error));
    // The sizes of the 12 images, in the order the file stores them.
    const QList<int> sizes = {16, 24, 32, 48, 16, 24, 32, 48, 64, 72, 96, 128};
    QCOMPARE(images.size(), sizes.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        QCOMPARE(images[i].size(), QSize(sizes[i], sizes[i]));
        // The first four images are 8-bit and are matched against the indexed PNGs.
        const QString name = i < 4 ? QStringLiteral("icons/odelane-indexed-%1.png")
                                   : QStringLiteral("icons/odelane-%1.png");
        const QImage png = QImage::fromData(formsFile(qPrintable(name.arg(sizes[i]))), "PNG");
        // The icon file holds exactly the PNG files' pixels, with the same transparency.
        QCOMPARE(
            imagematch::imageDifference(png.convertToFormat(QImage::Format_ARGB32), images[i], 0),
            QString());
    }

    const QByteArray ico = formsFile("icons/odelane.ico");
    // Files cut inside the 6-byte header, one byte short of the 12-entry directory, and one byte
    // short of the end must all fail with an error.
    for (qsizetype cut : {qsizetype(3), qsizetype(6 + 16 * 12 - 1), ico.size() - 1}) {
        QVERIFY2(imagematch::iconImages(ico.left(cut), &error).isEmpty(),
                 qPrintable(QString::number(cut)));
        QVERIFY(!error.isEmpty());
    }
}

// No widget is created here, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TestImageMatch)
#include "tst_imagematch.moc"
