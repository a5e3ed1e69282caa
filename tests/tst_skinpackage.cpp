/*
 * Checks the built-in skin package from end to end. The zlib-compressed bytes from
 * skin::storedPackage are inflated and split into a version, picture slots, a count of further BMP
 * pictures and an INI-style description. They are then read into a skin whose geometry, fonts,
 * colours and caption buttons must match fixed values. Helpers in the anonymous namespace find
 * each part of the inflated package from BMP size fields, so tests can cut, patch or replace one
 * part and deflate the result again. Further tests run the skin tool, pin resource files by
 * SHA-256, and expect each damaged package to throw skin::PackageError with a given message
 * fragment.
 */
#include "imagematch.h"
#include "settings/profilefile.h"
#include "skin/package.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <zlib.h>

namespace {

// The message of the PackageError that `action` raises, or "<accepted>".
QString refusal(const std::function<void()> &action)
{
    // Only skin::PackageError is caught, so any other exception still escapes and fails the test.
    try {
        action();
    } catch (const skin::PackageError &error) {
        // Returning the message lets the caller check a fragment of it; callers add a prefix check
        // of their own.
        return QString::fromStdString(error.what());
    }
    // Reached only when the action returned normally, so an empty error message can never be
    // confused with acceptance.
    return QStringLiteral("<accepted>");
}

// Deflates at the best zlib level, so rows built from edited inflated bytes carry a valid stream
// and reach the layout checks.
QByteArray deflated(const QByteArray &bytes)
{
    // compressBound gives the worst-case output size, so the buffer is large enough before
    // compress2 writes into it.
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &size,
              reinterpret_cast<const Bytef *>(bytes.constData()), uLong(bytes.size()),
              Z_BEST_COMPRESSION);
    // compress2 sets size to the bytes it actually wrote, and the buffer is cut to that length.
    out.truncate(qsizetype(size));
    return out;
}

// Reads four bytes at `at` as a little-endian unsigned number, the byte order BMP headers use; for
// example, bytes 01 02 00 00 give 0x0201, which is 513.
quint32 u32At(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    // Walks from the highest byte down and shifts the value left by 8 before each one, so
    // bytes[at] ends up in the lowest eight bits.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uchar(bytes[at + i]);
    return value;
}

// Inverse of u32At: byte i holds bits 8*i to 8*i+7, so 513 encodes as 01 02 00 00.
QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

// Overwrites exactly four bytes in place, so the package length and the offsets of every later
// part stay the same.
void putU32(QByteArray &bytes, qsizetype at, quint32 value)
{
    bytes.replace(at, 4, u32(value));
}

// The stored package, inflated.
const QByteArray &realPackage()
{
    // A function-local static, so the stored package is inflated once and then shared by every
    // test and data row that reads it.
    static const QByteArray bytes = skin::inflate(skin::storedPackage());
    return bytes;
}

// Where the parts of an inflated package lie.
struct Layout {
    // The frame BMP starts at 5 because it comes after the 4-byte version (which versionRule
    // overwrites at offset 0) and a 1-byte slot flag.
    qsizetype frame = 5, inactiveFlag = 0, maskFlag = 0, mask = 0, count = 0;
    QList<qsizetype> pictures;
    qsizetype description = 0;

    // Offsets hold only for packages shaped like the stored one, whose inactive-frame slot is
    // empty and so takes just its flag byte.
    static Layout of(const QByteArray &p)
    {
        Layout l;
        // Offset 2 of a BMP file holds its total length, so the frame's end, and with it the
        // inactive slot flag, follows from the frame's own header.
        l.inactiveFlag = l.frame + u32At(p, l.frame + 2);
        // The inactive slot is one flag byte with no picture after it, so the mask slot flag comes
        // right after it.
        l.maskFlag = l.inactiveFlag + 1;
        l.mask = l.maskFlag + 1;
        // The mask's length, again from its own BMP header, places the 4-byte count of further
        // pictures right after the mask.
        l.count = l.mask + u32At(p, l.mask + 2);
        qsizetype at = l.count + 4;
        // Each further picture begins where the one before it ends by its header length; with the
        // stored count of 6 this records six offsets.
        for (quint32 i = 0; i < u32At(p, l.count); ++i) {
            l.pictures.append(at);
            at += u32At(p, at + 2);
        }
        // Whatever follows the last picture is the description text.
        l.description = at;
        return l;
    }
};

// The real package with its description edited.
QByteArray withDescription(const std::function<QByteArray(QByteArray)> &edit)
{
    // Works on the shared inflated package; QByteArray left, mid and + build a new array, so the
    // shared bytes stay unchanged.
    const QByteArray &p = realPackage();
    const qsizetype at = Layout::of(p).description;
    // Only the text after the pictures goes through `edit`, so the version, slots and pictures
    // stay byte for byte as stored.
    return p.left(at) + edit(p.mid(at));
}

// Sets one key of one section of the description through the settings profile helper; the
// damaged-package rows use it to change one value at a time.
QByteArray withValue(const char *section, const char *key, const char *value)
{
    return withDescription(
        [=](QByteArray text) { return settings::withProfileValue(text, section, key, value); });
}

QByteArray withoutLine(const char *line)
{
    return withDescription([=](QByteArray text) {
        // Matches the whole line with its CRLF ending, the line ending the stored description
        // uses, so an occurrence that is only part of a line stays.
        const QByteArray whole = QByteArray(line) + "\r\n";
        // replace removes every exact match; if the line is absent the text comes back unchanged
        // and the row would not fail the way it expects.
        return text.replace(whole, QByteArray());
    });
}

// Encodes an image as a complete BMP file in memory through a QBuffer, ready to splice in where a
// packaged picture was.
QByteArray bmpOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// The real package with the BMP at `at` replaced.
QByteArray withPicture(qsizetype at, const QByteArray &bmp)
{
    QByteArray p = realPackage();
    // Removes as many bytes as the old picture's header length and inserts the new BMP; later
    // parts shift, but the parser finds them from the new header's length.
    return p.replace(at, u32At(p, at + 2), bmp);
}

int bits(const QByteArray &bmp)
{
    // Offset 28 of a BMP file is the 16-bit little-endian bits-per-pixel field, so this gives 24,
    // 8 or 1 for the loose files.
    return uchar(bmp[28]) | uchar(bmp[29]) << 8;
}

// Converting to RGB32 makes pixel() return comparable colours for indexed, mono and true-colour
// pictures alike.
QImage pixelsOf(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// True when every row (or column) of `part` repeats along x (or y).
bool uniformAlongX(const QImage &picture, const QRect &part)
{
    // Each pixel is compared with the leftmost pixel of its own row, so a band passes when it can
    // be stretched sideways by repeating columns.
    const QImage image = pixelsOf(picture);
    // A rectangle of width or height 0 has right < left or bottom < top, so the loops do not run
    // and the band counts as uniform.
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            if (image.pixel(x, y) != image.pixel(part.left(), y))
                return false;
        }
    }
    return true;
}

bool uniformAlongY(const QImage &picture, const QRect &part)
{
    // Same walk as uniformAlongX, but against the top pixel of each column, so the band can be
    // stretched downwards by repeating rows.
    const QImage image = pixelsOf(picture);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            if (image.pixel(x, y) != image.pixel(x, part.top()))
                return false;
        }
    }
    return true;
}

// The repeated middles of a picture laid out around `content` by its corner points.
void checkRepeatedParts(const QImage &picture, const QRect &content, QPoint leftTop,
                        QPoint rightTop, QPoint leftBottom, QPoint rightBottom)
{
    // content's bottom and right are taken as top+height and left+width, one past the last pixel.
    // For clientRect (11,32,166,86) that gives 118 and 177.
    const int bottom = content.top() + content.height();
    const int right = content.left() + content.width();
    // Top band: the columns between the two top corner points, from row 0 down to the content. For
    // the frame that is QRect(89,0,8,32).
    QVERIFY(
        uniformAlongX(picture, QRect(leftTop.x(), 0, rightTop.x() - leftTop.x(), content.top())));
    // Bottom band: the columns between the two bottom corner points, from the content's bottom to
    // the picture's bottom. For the frame that is QRect(14,118,160,10).
    QVERIFY(uniformAlongX(picture, QRect(leftBottom.x(), bottom, rightBottom.x() - leftBottom.x(),
                                         picture.height() - bottom)));
    // Left band: the rows between the two left corner points, from column 0 up to the content. For
    // the frame that is QRect(0,39,11,76).
    QVERIFY(uniformAlongY(picture,
                          QRect(0, leftTop.y(), content.left(), leftBottom.y() - leftTop.y())));
    // Right band: the rows between the two right corner points, right of the content. For the
    // 188-wide frame that is QRect(177,37,11,79). A failing QVERIFY returns from this helper, and
    // the failure is recorded against the calling test.
    QVERIFY(uniformAlongY(picture, QRect(right, rightTop.y(), picture.width() - right,
                                         rightBottom.y() - rightTop.y())));
}

} // namespace

// Each slot is run by QTest, and each *_data slot feeds rows to the slot of the same name.
class TestSkinPackage : public QObject {
    Q_OBJECT
private slots:
    void storedPackageHoldsEveryPictureAtItsSizeAndDepth();
    void storedPackageGeometryIsReadBack();
    void captionButtonsAreReadBack_data();
    void captionButtonsAreReadBack();
    void repeatedPartsOfThePicturesAreUniform();
    void blankButtonPlaceLooksLikeTheEmptyCaptionBar();
    void toolOutputMatchesTheStoredPackage();
    void carriedPicturesKeepTheirBytes_data();
    void carriedPicturesKeepTheirBytes();

    void versionRule_data();
    void versionRule();
    void inflateStopsAtItsLimit();
    void damagedPackagesAreRefused_data();
    void damagedPackagesAreRefused();
};

void TestSkinPackage::storedPackageHoldsEveryPictureAtItsSizeAndDepth()
{
    const QByteArray stored = skin::storedPackage();
    // The stored bytes must begin with a zlib stream header, the form inflate reads.
    QVERIFY(stored.startsWith("\x78\xDA"));

    // parsePackage works on the inflated bytes and gives the raw pictures, bit depths and
    // description before any description values are read.
    const skin::Package package = skin::parsePackage(skin::inflate(stored));
    QCOMPARE(package.version, 3);
    QCOMPARE(package.frame.size(), QSize(188, 128));
    QCOMPARE(package.frameBits, 24);
    // The stored package leaves its inactive-frame slot empty, which is the shape Layout::of
    // relies on.
    QVERIFY(package.inactiveFrame.isNull());
    QCOMPARE(package.mask.size(), QSize(188, 128));
    QCOMPARE(package.maskBits, 1);

    // Index i of sizes and depths describes further picture i, in the order the package stores
    // them.
    const QList<QSize> sizes = {{118, 141}, {88, 80}, {70, 116}, {42, 22}, {516, 318}, {53, 31}};
    const QList<int> depths = {24, 8, 8, 8, 8, 1};
    QCOMPARE(package.pictures.size(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(package.pictures[i].size(), sizes[i]);
        QCOMPARE(package.pictureBits[i], depths[i]);
    }
    QVERIFY(package.description.startsWith("[VERSION]\r\n"));

    // readSkin turns the parsed package into the skin; picture(-1) shows that an index out of
    // range gives a null image and does not throw.
    const skin::Skin skin = skin::readSkin(package);
    QCOMPARE(skin.version, 3);
    QCOMPARE(skin.pictures.size(), 6);
    QVERIFY(skin.picture(-1).isNull());
    QCOMPARE(skin.picture(1).size(), QSize(88, 80));

    // Black inside, white outside, the corners rounded off.
    QCOMPARE(skin.mask.pixelColor(94, 64), QColor(Qt::black));
    QCOMPARE(skin.mask.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(skin.mask.pixelColor(187, 127), QColor(Qt::white));
    // A left-edge pixel at mid height is inside the shape, while (0,0) and (187,127) fall in the
    // rounded-off corners.
    QCOMPARE(skin.mask.pixelColor(0, 64), QColor(Qt::black));
    QCOMPARE(skin.frame.pixelColor(94, 64), QColor(229, 229, 229));
}

void TestSkinPackage::storedPackageGeometryIsReadBack()
{
    // loadSkin takes the compressed bytes directly, the same entry point the damaged-package test
    // uses.
    const skin::Skin skin = skin::loadSkin(skin::storedPackage());

    const skin::FrameInfo &frame = skin.frameInfo;
    // The description stores clientrect as 11,32,177,118, with left, top, right and bottom, which
    // reads back as QRect(11,32,166,86).
    QCOMPARE(frame.clientRect, QRect(11, 32, 166, 86));
    QCOMPARE(frame.leftTop, QPoint(89, 39));
    QCOMPARE(frame.rightTop, QPoint(97, 37));
    QCOMPARE(frame.leftBottom, QPoint(14, 115));
    QCOMPARE(frame.rightBottom, QPoint(174, 116));
    QCOMPARE(frame.maskRectArea, QRect(5, 4, 178, 120));
    QCOMPARE(frame.borderWidth, 3);
    QCOMPARE(frame.buttonsOffset, 1);

    QCOMPARE(skin.caption.rect, QRect(79, 3, 30, 27));
    QCOMPARE(skin.caption.font.family(), QStringLiteral("Arial"));
    QCOMPARE(skin.caption.font.pixelSize(), 18);
    QVERIFY(skin.caption.font.bold());
    QCOMPARE(skin.caption.activeColor, QColor(0, 0, 0));
    QCOMPARE(skin.caption.inactiveColor, QColor(128, 128, 128));
    QVERIFY(skin.caption.shadow);
    QCOMPARE(skin.caption.shadowColor, QColor(255, 255, 255));

    QCOMPARE(skin.popup.picture, 1);
    QCOMPARE(skin.popup.leftTop, QPoint(18, 8));
    QCOMPARE(skin.popup.rightTop, QPoint(81, 7));
    QCOMPARE(skin.popup.leftBottom, QPoint(16, 72));
    QCOMPARE(skin.popup.rightBottom, QPoint(79, 74));
    QCOMPARE(skin.popup.contentRect, QRect(14, 3, 70, 73));

    QCOMPARE(skin.hint.picture, 3);
    QCOMPARE(skin.hint.contentRect, QRect(12, 3, 26, 16));
    QCOMPARE(skin.hint.font.family(), QStringLiteral("Arial"));
    QCOMPARE(skin.hint.font.pixelSize(), 14);
    QVERIFY(!skin.hint.font.bold());
    QCOMPARE(skin.hint.color, QColor(0, 0, 0));

    const skin::MenuItemInfo &item = skin.menuItem;
    QCOMPARE(item.picture, 2);
    QCOMPARE(item.itemRect, QRect(0, 0, 70, 20));
    QCOMPARE(item.activeItemRect, QRect(0, 20, 70, 20));
    QCOMPARE(item.dividerRect, QRect(0, 40, 70, 6));
    QCOMPARE(item.leftOffset, 4);
    QCOMPARE(item.rightOffset, 4);
    QCOMPARE(item.font.pixelSize(), 14);
    QCOMPARE(item.color, QColor(0, 0, 0));
    QCOMPARE(item.activeColor, QColor(255, 255, 255));
    QCOMPARE(item.disabledColor, QColor(128, 128, 128));

    QList<QByteArray> sections;
    // Collected in stored order, since QCOMPARE on lists also checks the order.
    for (const skin::CaptionButton &button : skin.buttons)
        sections.append(button.section);
    QCOMPARE(sections, QList<QByteArray>({"closebutton", "minimizebutton", "maximizebutton",
                                          "rollupbutton", "sysmenubutton", "traybutton"}));
    // An unknown command gives a null pointer rather than an error.
    QVERIFY(!skin.button("cmnothing"));
}

void TestSkinPackage::captionButtonsAreReadBack_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("activeRect");

    // Each row is named after its command, so a failure names the button.
    const auto row = [](const char *command, const char *section, QRect rect, QRect active) {
        QTest::newRow(command) << QByteArray(command) << QByteArray(section) << rect << active;
    };
    // The expected rectangles are written the way the description writes them, as left, top, right
    // and bottom; ltrb(7,5,30,29) gives QRect(7,5,23,24).
    const auto ltrb = [](int l, int t, int r, int b) {
        return QRect(l, t, r - l, b - t);
    };
    row("cmsysmenu", "sysmenubutton", ltrb(7, 5, 30, 29), ltrb(87, 61, 110, 85));
    row("cmrollup", "rollupbutton", ltrb(31, 5, 54, 29), ltrb(87, 32, 110, 56));
    row("cmminimizetotray", "traybutton", ltrb(55, 5, 78, 29), ltrb(86, 88, 109, 112));
    row("cmminimize", "minimizebutton", ltrb(110, 5, 133, 29), ltrb(31, 88, 54, 112));
    row("cmmaximize", "maximizebutton", ltrb(134, 5, 157, 29), ltrb(31, 61, 54, 85));
    row("cmclose", "closebutton", ltrb(158, 5, 181, 29), ltrb(31, 32, 54, 56));
}

void TestSkinPackage::captionButtonsAreReadBack()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, section);
    QFETCH(QRect, rect);
    QFETCH(QRect, activeRect);

    // Each row loads the skin again, so rows do not depend on one another.
    const skin::Skin skin = skin::loadSkin(skin::storedPackage());
    const skin::CaptionButton *button = skin.button(command);
    QVERIFY(button);
    QCOMPARE(button->section, section);
    QCOMPARE(button->rect, rect);
    // Every button takes its hover picture from picture 0 and shares one disabled rectangle, the
    // 23 by 24 size of each button.
    QCOMPARE(button->activePicture, 0);
    QCOMPARE(button->activeRect, activeRect);
    QCOMPARE(button->disabledRect, QRect(7, 115, 23, 24));
    QVERIFY(button->morphing);
    QCOMPARE(button->morphKind, QByteArray("mkleftgradient"));
}

void TestSkinPackage::repeatedPartsOfThePicturesAreUniform()
{
    const skin::Skin skin = skin::loadSkin(skin::storedPackage());
    const skin::FrameInfo &f = skin.frameInfo;
    // The frame and the mask share the frameInfo geometry, so they must be stretchable in the same
    // bands.
    for (const QImage &picture : {skin.frame, skin.mask}) {
        checkRepeatedParts(picture, f.clientRect, f.leftTop, f.rightTop, f.leftBottom,
                           f.rightBottom);
    }
    // The cast gives both list elements the same pointer type, which a braced list needs in order
    // to deduce its element type.
    for (const skin::PanelInfo *panel :
         {&skin.popup, static_cast<const skin::PanelInfo *>(&skin.hint)}) {
        // Each panel's bands are checked in the picture its own index selects, around its own
        // content rectangle.
        checkRepeatedParts(skin.picture(panel->picture), panel->contentRect, panel->leftTop,
                           panel->rightTop, panel->leftBottom, panel->rightBottom);
    }
    const skin::MenuItemInfo &item = skin.menuItem;
    // Each menu strip, inside its left and right offsets, must repeat along x; for itemRect
    // (0,0,70,20) with offsets of 4 that is columns 4 to 65.
    for (const QRect &strip : {item.itemRect, item.activeItemRect, item.dividerRect}) {
        QVERIFY(uniformAlongX(skin.picture(item.picture),
                              strip.adjusted(item.leftOffset, 0, -item.rightOffset, 0)));
    }
    // The caption grows between the button groups, so it must be plain bar.
    QVERIFY(uniformAlongX(skin.frame, skin.caption.rect));
}

void TestSkinPackage::blankButtonPlaceLooksLikeTheEmptyCaptionBar()
{
    const skin::Skin skin = skin::loadSkin(skin::storedPackage());
    // Picture 0 holds the disabled and hover images of the buttons; both it and the frame are
    // converted so that their pixels compare as RGB32.
    const QImage active = pixelsOf(skin.picture(0));
    const QImage frame = pixelsOf(skin.frame);
    for (const skin::CaptionButton &button : skin.buttons) {
        for (int y = 0; y < button.rect.height(); ++y) {
            // The bar colour for each row is taken at the caption's left column in the frame, a
            // column that repeatedPartsOfThePicturesAreUniform shows is plain along x.
            const QRgb bar = frame.pixel(skin.caption.rect.left(), button.rect.top() + y);
            // Every pixel of the disabled image must equal the bar on its row, so a disabled
            // button blends into the empty caption.
            for (int x = 0; x < button.rect.width(); ++x)
                QCOMPARE(active.pixel(button.disabledRect.topLeft() + QPoint(x, y)), bar);
            // The picture under the mouse sits on the same bar.
            QCOMPARE(active.pixel(button.activeRect.topLeft() + QPoint(0, y)), bar);
        }
    }
}

void TestSkinPackage::toolOutputMatchesTheStoredPackage()
{
    // The program carries the committed package.
    QFile committed(QStringLiteral(ODELANE_SKIN_PACKAGE));
    // The macro names the committed package file, which must hold exactly the bytes the program
    // carries.
    QVERIFY(committed.open(QIODevice::ReadOnly));
    QCOMPARE(skin::storedPackage(), committed.readAll());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess tool;
    // The tool receives the temporary directory as its only argument and writes its output there;
    // the directory is removed when `dir` goes out of scope.
    tool.start(QStringLiteral(ODELANE_SKINTOOL), {dir.path()});
    // Waits up to 60 seconds; a tool that hangs or fails to start fails here rather than stalling
    // the run.
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);

    QFile written(dir.filePath(QStringLiteral("skin.pkg")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray package = written.readAll();
    // The tool's package must also be a zlib stream, so it can pass through the same inflate and
    // parse path.
    QVERIFY(package.startsWith("\x78\xDA"));

    // The description is text and must be the same bytes; the pictures are antialiased
    // drawings, the same within a level or two on another CPU, at the same size and depth.
    const QByteArray made = skin::inflate(package);
    const skin::Package fresh = skin::parsePackage(made);
    const skin::Package stored = skin::parsePackage(realPackage());
    // Every field except pixels must be exactly equal; imageDifference returns an empty string
    // when two images match within its tolerance.
    QCOMPARE(fresh.version, stored.version);
    QCOMPARE(fresh.description, stored.description);
    QCOMPARE(fresh.frameBits, stored.frameBits);
    QCOMPARE(fresh.inactiveFrameBits, stored.inactiveFrameBits);
    QCOMPARE(fresh.maskBits, stored.maskBits);
    QCOMPARE(fresh.pictureBits, stored.pictureBits);
    QCOMPARE(fresh.inactiveFrame.isNull(), stored.inactiveFrame.isNull());
    QCOMPARE(imagematch::imageDifference(stored.frame, fresh.frame), QString());
    QCOMPARE(imagematch::imageDifference(stored.mask, fresh.mask), QString());
    QCOMPARE(fresh.pictures.size(), stored.pictures.size());
    for (qsizetype i = 0; i < fresh.pictures.size(); ++i) {
        // The message is built only to report which picture differs and how.
        QVERIFY2(imagematch::imageDifference(stored.pictures[i], fresh.pictures[i]).isEmpty(),
                 qPrintable(QStringLiteral("picture %1: ").arg(i) +
                            imagematch::imageDifference(stored.pictures[i], fresh.pictures[i])));
    }
    // Same pictures at the same sizes and depths give the same layout: only pixels may differ.
    QCOMPARE(made.size(), realPackage().size());
    QCOMPARE(Layout::of(made).pictures, Layout::of(realPackage()).pictures);

    // The loose files are the packed ones.
    const QList<std::pair<const char *, int>> loose = {
        {"main.bmp", 24},     {"mask.bmp", 1}, {"active.BMP", 24},  {"pw.bmp", 8},
        {"menuitems.bmp", 8}, {"hw.bmp", 8},   {"controls.bmp", 8}, {"buttonmask.bmp", 1}};
    // Each loose BMP must appear byte for byte inside the inflated package and carry the bit depth
    // the package stores for it.
    for (const auto &[name, depth] : loose) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY2(file.open(QIODevice::ReadOnly), name);
        const QByteArray bmp = file.readAll();
        QVERIFY2(made.contains(bmp), name);
        QCOMPARE(bits(bmp), depth);
    }
    QFile ini(dir.filePath(QStringLiteral("skin.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The loose INI must be the package's description with the same bytes, line endings included.
    QCOMPARE(ini.readAll(), fresh.description);

    // Every picture again at twice the size, as committed beside the package.
    const QDir forms = QFileInfo(committed).dir();
    for (const char *name :
         {"main", "mask", "active", "pw", "menuitems", "hw", "controls", "buttonmask"}) {
        const QString file = QStringLiteral("hidpi/%1@2x.png").arg(QLatin1String(name));
        // Inside this loop `made` names the tool's PNG file and hides the inflated bytes of the
        // same name.
        QFile made(dir.filePath(file)), kept(forms.filePath(file));
        QVERIFY2(made.open(QIODevice::ReadOnly), qPrintable(file));
        QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(file));
        // fileDifference compares the kept and freshly drawn PNG bytes and returns an empty string
        // when they match.
        const QString difference = imagematch::fileDifference(file, kept.readAll(), made.readAll());
        QVERIFY2(difference.isEmpty(), qPrintable(file + QStringLiteral(": ") + difference));
    }
}

void TestSkinPackage::carriedPicturesKeepTheirBytes_data()
{
    // The stored package and the tool-button pictures are part of the window descriptions and
    // stay these bytes; the large pictures for finer screens live in files of their own.
    QTest::addColumn<QString>("resource");
    // Hashes are lowercase hex, the form toHex produces, so they can be compared with no change of
    // case.
    QTest::addColumn<QByteArray>("sha256");
    const std::pair<const char *, const char *> files[] = {
        {"skin.pkg", "dae5f4912279ca694982953827cd4f712cc85e6e41c45bd690bbe29f1e4843ff"},
        {"about.bmp", "7e91b5f2893f528b69f2a68d8b92f023fd740e715a61084387dd79053a35767b"},
        {"back.bmp", "8737806a58544b8f87f4f9935c25c766362ba4e41c39a5ff6c8942cfdde6f888"},
        {"background.bmp", "04eb952ac6293feb521252e4a456a15b0dfb577d784273d25e81cae0838eb270"},
        {"copy.bmp", "982fff5c2770ce96169714014c59c7f0e4fa4b26f39f9cb0b308998f8d437f5e"},
        {"cut.bmp", "b73f749712431f6064824fcbcb7a54f328f01994272ee0206d10e8657f47811e"},
        {"font.bmp", "67b717c51dded525fc99c6fbd762406bb499fddca4efa17619d2830fe78d278e"},
        {"fontcolor.bmp", "f04bff18ffe86e99fe3d6d1741d08a0fbc51016087090c8db50519eb70cad0fd"},
        {"forward.bmp", "9907187d68aca299050d5dfe6427816f16768cdea9e903b76c2006729fa3496e"},
        {"paste.bmp", "20b31cedb84d27d742742e55a303e8074f211126d06fd3a81ab79a8d36ff66cb"},
    };
    // Each row is named after its file and reads it from the program's resources under :/forms/.
    for (const auto &[name, sha256] : files)
        QTest::newRow(name) << QStringLiteral(":/forms/%1").arg(QLatin1String(name))
                            << QByteArray(sha256);
}

void TestSkinPackage::carriedPicturesKeepTheirBytes()
{
    QFETCH(QString, resource);
    QFETCH(QByteArray, sha256);
    skin::storedPackage(); // registers the program's resources
    QFile file(resource);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Any change to a pinned resource, even one that leaves the image looking the same, changes
    // the hash and fails its row.
    QCOMPARE(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex(), sha256);
}

void TestSkinPackage::versionRule_data()
{
    QTest::addColumn<quint32>("version");
    QTest::addColumn<bool>("extraSlots");
    QTest::addColumn<bool>("accepted");

    // Versions 0, 1 and 3 are accepted without extra slots, version 2 only with two extra slots,
    // and 4 and above never.
    QTest::newRow("0") << 0u << false << true;
    QTest::newRow("1") << 1u << false << true;
    QTest::newRow("2 with its two extra pictures") << 2u << true << true;
    QTest::newRow("2 without them") << 2u << false << false;
    QTest::newRow("3") << 3u << false << true;
    QTest::newRow("3 with extra pictures") << 3u << true << false;
    QTest::newRow("4") << 4u << false << false;
    QTest::newRow("0xFFFFFFFF") << 0xFFFFFFFFu << false << false;
}

void TestSkinPackage::versionRule()
{
    QFETCH(quint32, version);
    QFETCH(bool, extraSlots);
    QFETCH(bool, accepted);

    // A fresh copy for each row, so editing it leaves the shared package untouched.
    QByteArray p = realPackage();
    const Layout layout = Layout::of(p);
    // Only the 4-byte version changes; every offset in `layout` stays valid for the extra-slot
    // insert.
    putU32(p, 0, version);
    if (extraSlots) {
        // An empty slot and one holding a copy of the mask.
        const QByteArray mask = p.mid(layout.mask, layout.count - layout.mask);
        // Inserted before the count: a '\1' flag alone marks an empty slot, and a '\0' flag is
        // followed by a copy of the mask's BMP.
        p.insert(layout.count, QByteArray("\1\0", 2) + mask);
    }

    // The checks run inside the refusal wrapper, so only a PackageError turns a row into a
    // refusal; a failing QCOMPARE returns from the lambda and is still recorded.
    const QString message = refusal([&] {
        const skin::Package package = skin::parsePackage(p);
        const skin::Package real = skin::parsePackage(realPackage());
        // The extra slots must be read and dropped: pictures, mask and description must still
        // equal the real ones, and readSkin must accept the result.
        QCOMPARE(package.version, int(version));
        QCOMPARE(package.pictures, real.pictures);
        QCOMPARE(package.mask, real.mask);
        QCOMPARE(package.description, real.description);
        skin::readSkin(package);
    });
    QCOMPARE(message == QStringLiteral("<accepted>"), accepted);
    // Versions from 4 up, 0xFFFFFFFF included, must be refused with a message about the format
    // version.
    if (version >= 4)
        QVERIFY2(message.contains(QStringLiteral("format version")), qPrintable(message));
}

void TestSkinPackage::inflateStopsAtItsLimit()
{
    const QByteArray stored = skin::storedPackage();
    // The limit is compared with the exact inflated size of the stored package.
    const qsizetype size = realPackage().size();
    // A limit equal to the inflated size is enough, so the limit includes its own bound.
    QCOMPARE(skin::inflate(stored, size).size(), size);
    // One byte less than the inflated size must be refused, not cut short in silence.
    QVERIFY(refusal([&] {
                skin::inflate(stored, size - 1);
            }).contains(QStringLiteral("inflates past")));
}

void TestSkinPackage::damagedPackagesAreRefused_data()
{
    QTest::addColumn<QByteArray>("compressed");
    QTest::addColumn<QString>("message");

    const QByteArray &p = realPackage();
    const Layout l = Layout::of(p);
    const QByteArray stored = skin::storedPackage();
    // `row` passes compressed bytes as given, to test the stream itself.
    const auto row = [](const char *name, const QByteArray &compressed, const char *message) {
        QTest::newRow(name) << compressed << QString::fromUtf8(message);
    };
    // `packed` deflates edited inflated bytes first, so the stream is valid and only the layout or
    // the description is damaged.
    const auto packed = [](const char *name, const QByteArray &inflated, const char *message) {
        QTest::newRow(name) << deflated(inflated) << QString::fromUtf8(message);
    };

    // The compressed stream.
    row("empty", QByteArray(), "ends before its stream does");
    // Half the stream inflates cleanly up to where it stops, so it is refused as truncated, not as
    // damaged.
    row("stream cut in half", stored.left(stored.size() / 2), "ends before its stream does");
    // Inverts every bit of bytes 100 to 139 inside the stored stream.
    QByteArray damaged = stored;
    for (qsizetype i = 100; i < 140; ++i)
        damaged[i] = char(~uchar(damaged[i]));
    row("damaged stream", damaged, "compressed data is damaged");
    row("not a zlib stream", QByteArray("BM not compressed at all"), "compressed data is damaged");
    // One byte past a complete stream must be refused rather than ignored.
    row("bytes after the stream", stored + "x", "1 bytes follow the end");
    // 16*1024*1024 is 16777216, so one zero byte over that limit inflates too far, while a tiny
    // stream still carries it.
    row("inflates past the limit", deflated(QByteArray(16 * 1024 * 1024 + 1, '\0')),
        "inflates past 16777216 bytes");

    // The layout.
    packed("empty package", QByteArray(), "the format version is cut short");
    // Two bytes stop inside the 4-byte version; four bytes stop right after it, before the frame's
    // slot flag.
    packed("cut inside the version", p.left(2), "the format version is cut short");
    packed("cut before the frame", p.left(4), "ends before the slot of the frame picture");
    // 20 bytes stop inside the frame's BMP header; 1000 bytes pass the header but fall short of
    // the length it claims.
    packed("cut inside the frame header", p.left(l.frame + 20),
           "the frame picture is cut short: 20 bytes remain");
    packed("cut inside the frame", p.left(l.frame + 1000),
           "the frame picture claims 72246 bytes, 1000 remain");
    // Ending at maskFlag keeps the frame and the inactive flag but cuts the package just before
    // the mask's slot.
    packed("cut before the mask", p.left(l.maskFlag), "ends before the slot of the mask picture");
    // Three of the four count bytes remain.
    packed("cut inside the count", p.left(l.count + 3),
           "the number of further pictures is cut short");
    // A row may give only the start of a message, since the test checks only that the refusal
    // contains it.
    packed("cut inside picture 4", p.left(l.pictures[4] + 5000), "picture 4 claims");
    // Ending exactly where picture 5 would start leaves nothing of it.
    packed("cut before picture 5", p.left(l.pictures[5]), "picture 5 is cut short");

    QByteArray edited = p;
    // Offset 2 is the BMP length field; 0x7FFFFFFF is far more than the bytes that remain.
    putU32(edited, l.pictures[5] + 2, 0x7FFFFFFF);
    packed("size field larger than the rest", edited, "picture 5 claims 2147483647 bytes");
    edited = p;
    // A length of 20 is shorter than a BMP header itself.
    putU32(edited, l.frame + 2, 20);
    packed("size field below the header size", edited,
           "the frame picture claims 20 bytes, less than a BMP header");
    edited = p;
    // Overwrites the first byte of the mask's BMP, so it no longer starts with "BM".
    edited[l.mask] = 'X';
    packed("not BM", edited, "the mask picture is not a BMP file");
    edited = p;
    // The count must be refused as a number before any attempt to read that many pictures.
    putU32(edited, l.count, 0xFFFFFFFF);
    packed("picture count 0xFFFFFFFF", edited, "4294967295 further pictures claimed");
    edited = p;
    // A count of 7 makes the parser read the description text as a seventh picture, and that is
    // not a BMP file.
    putU32(edited, l.count, 7);
    packed("one picture more than stored", edited, "picture 6 is not a BMP file");
    edited = p;
    // Offset 18 of a BMP file is its width; the height of 80 is left as stored.
    putU32(edited, l.pictures[1] + 18, 100000);
    packed("a header claiming a huge picture", edited,
           "picture 1 claims 100000 by 80 pixels, no size for a skin picture");
    edited = p;
    // Offset 10 of a BMP file is where its pixel data starts.
    putU32(edited, l.pictures[2] + 10, 0x7FFFFFFF);
    packed("pixels past the end of the file", edited,
           "picture 2 claims its pixels start at byte 2147483647 of its");
    edited = p;
    // Offset 28 holds the bits per pixel; 7 is a depth the BMP decoder cannot read.
    edited[l.pictures[3] + 28] = 7;
    packed("7 bits per pixel", edited, "picture 3 does not decode as a BMP picture");

    // Pictures that decode but do not fit the skin.
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::gray);
    packed("10x10 in place of main.bmp", withPicture(l.frame, bmpOf(small)),
           "frame picture (\"main.bmp\") is 10 by 10 pixels of 24 bits, not 188 by 128 of 24");
    const skin::Package real = skin::parsePackage(p);
    // Keeps picture 0's size but stores it at 8 bits, so only the depth check can refuse it.
    packed("8-bit active.BMP",
           withPicture(l.pictures[0],
                       bmpOf(real.pictures[0].convertToFormat(QImage::Format_Indexed8))),
           "picture 0 (\"active.bmp\") is 118 by 141 pixels of 8 bits, not 118 by 141 of 24");
    // Turns the frame's slot flag at offset 4 into '\1' and drops the frame's bytes, so the
    // inactive flag follows it directly.
    packed("no frame picture", p.left(l.frame - 1) + '\1' + p.mid(l.inactiveFlag),
           "the package holds no frame picture");

    // The description.
    packed("no clientrect", withoutLine("clientrect=11,32,177,118"),
           "the description has no clientrect in [FORMINFO]");
    // Keeping everything up to the description drops all of its text.
    packed("no description", p.left(l.description),
           "the description has no activepicturescount in [PICTURES]");
    packed("malformed clientrect", withValue("FORMINFO", "clientrect", "11,32,177"),
           "clientrect in [FORMINFO] is \"11,32,177\", not a rectangle");
    // A right edge of 300 lies past the frame's width of 188.
    packed("clientrect outside the frame", withValue("FORMINFO", "clientrect", "11,32,300,118"),
           "clientrect in [FORMINFO] lies outside its 188 by 128 picture");
    // Left and right are both 11, so the rectangle is 0 wide.
    packed("empty clientrect", withValue("FORMINFO", "clientrect", "11,32,11,118"),
           "clientrect in [FORMINFO] is an empty rectangle");
    // A right-top x of 89 equals the left-top x, so the top band between them is 0 columns wide.
    packed("corner points leave nothing to repeat", withValue("FORMINFO", "righttoppoint", "89,37"),
           "corner points of [FORMINFO] leave the top band nothing to repeat");
    // A left-top y of 20 lies above the client area's top of 32, which makes the left band
    // invalid.
    packed("corner point above the client area", withValue("FORMINFO", "lefttoppoint", "89,20"),
           "corner points of [FORMINFO] leave the left band nothing to repeat");
    packed("picture count differs", withValue("PICTURES", "activepicturescount", "5"),
           "the description names 5 further pictures, the package holds 6");
    packed("unknown picture name", withValue("PICTURES", "1", "other.bmp"),
           "picture 1 is named \"other.bmp\", not a picture of a skin");
    // hw.bmp names a 42 by 22 picture, but picture 1 as stored is 88 by 80.
    packed("pictures swapped by name", withValue("PICTURES", "1", "hw.bmp"),
           "picture 1 (\"hw.bmp\") is 88 by 80 pixels of 8 bits, not 42 by 22 of 8");
    // Six further pictures make 0 to 5 the only valid indexes.
    packed("pop-up picture out of range", withValue("POPUPWINDOW", "pictureindex", "6"),
           "pictureindex in [POPUPWINDOW] is 6, outside 0 to 5");
    packed("hover picture of another size",
           withValue("closebutton", "activeskinrect", "31,32,54,55"),
           "the activeskinrect of [closebutton] is 23 by 23, its button 23 by 24");
    packed("hover picture outside its picture",
           withValue("closebutton", "activeskinrect", "100,32,123,56"),
           "activeskinrect in [closebutton] lies outside its 118 by 141 picture");
    packed("button without a command", withoutLine("command=cmclose"),
           "the description has no command in [closebutton]");
    // 71 exceeds the 70-pixel width of the strips.
    packed("menu offset wider than the strips", withValue("menuitem", "leftoffset", "71"),
           "leftoffset in [menuitem] is 71, outside 0 to 70");
    // With leftoffset 4, a rightoffset of 66 leaves 70-4-66, which is 0 columns to repeat.
    packed("menu offsets leave nothing to repeat", withValue("menuitem", "rightoffset", "66"),
           "offsets of [menuitem] leave a strip nothing to repeat");
    // A negative value is not accepted as a plain colour.
    packed("system colour as a font colour", withValue("caption", "activefontcolor", "-2147483640"),
           "activefontcolor in [caption] is \"-2147483640\", not a plain colour");
    packed("unknown font style", withValue("caption", "fontstyle", "fsbold,fsshiny"),
           "fontstyle in [caption] is \"fsbold,fsshiny\", not a font style");
    packed("font height 0", withValue("HINTWINDOW", "fontheight", "0"),
           "fontheight in [HINTWINDOW] is 0, outside 1 to 1000");
    // Changing the caption object's type leaves no object of the caption type.
    packed("no caption object", withValue("caption", "type", "label"),
           "the description has no caption object");
    packed("too many caption objects", withValue("SKINOBJECTS", "count", "100000"),
           "count in [SKINOBJECTS] is 100000, outside 0 to 100");
    // Pointing object 0 at a missing section reports that section's missing type.
    packed("caption object without its section", withValue("SKINOBJECTS", "0", "nosuchsection"),
           "the description has no type in [nosuchsection]");
}

void TestSkinPackage::damagedPackagesAreRefused()
{
    QFETCH(QByteArray, compressed);
    QFETCH(QString, message);

    // loadSkin runs the whole path from compressed bytes to skin, so every kind of damage is
    // refused through the same entry point.
    const QString refused = refusal([&] { skin::loadSkin(compressed); });
    // Every refusal starts with "skin package: " and then contains the row's fragment.
    QVERIFY2(refused.startsWith(QStringLiteral("skin package: ")), qPrintable(refused));
    QVERIFY2(refused.contains(message), qPrintable(refused));
}

// Runs the test slots under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestSkinPackage)
#include "tst_skinpackage.moc"
