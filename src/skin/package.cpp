/*
 * Reads a skin from a zlib-compressed package and turns it into a Skin, refusing any damage with a
 * PackageError. inflate unpacks the bytes; parsePackage walks them in order (format version,
 * picture slots for the frame, inactive frame and mask, a counted list of further BMP pictures,
 * then the description text); readSkin checks each picture's size and bit depth and reads the
 * description's sections into the Skin's fields. loadSkin chains those three steps, and storedSkin
 * runs them once on the package in the program's resources and keeps the result. Large @2x PNG
 * copies are read lazily by large() from the folder that addLargePictures records.
 */
#include "skin/package.h"

#include "settings/profilefile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <iterator>
#include <optional>
#include <zlib.h>

// The resource file lives in this static library, so it must be registered by hand; the macro
// declares its function in the namespace it is used in, hence outside ours.
static void registerFormsResource()
{
    Q_INIT_RESOURCE(forms);
}

namespace skin {

namespace {

// Every refusal in this file ends here: the message gets the "skin package: " prefix and leaves as
// a PackageError carrying it as a std::string.
[[noreturn]] void refuse(const QString &what)
{
    throw PackageError(QStringLiteral("skin package: %1").arg(what).toStdString());
}

// A value from the package, quoted for a message: at most 40 bytes, odd bytes escaped.
QString quoted(QByteArrayView bytes)
{
    QString text = QStringLiteral("\"");
    // Stops after 40 bytes. A byte below 32 or from 127 up is written as two hex digits, so a tab
    // (9) shows as \x09.
    for (qsizetype i = 0; i < bytes.size() && i < 40; ++i) {
        const uchar c = uchar(bytes[i]);
        text += c >= 32 && c < 127 ? QString(QChar(c))
                                   : QStringLiteral("\\x%1").arg(c, 2, 16, QChar('0'));
    }
    if (bytes.size() > 40)
        text += QStringLiteral("...");
    return text + QStringLiteral("\"");
}

// The smallest BMP file the reader takes: file header and BITMAPINFOHEADER.
constexpr quint32 kBmpHeaderSize = 14 + 40;
// No picture of a skin comes near these; they keep a damaged header from asking for a huge
// image before the decoder finds the data missing.
constexpr qint64 kMaxPictureSide = 2048;
// 1 << 20 is 1048576 pixels, so 2048 by 512 just passes, while 2048 by 2048 is refused although
// each side is within kMaxPictureSide.
constexpr qint64 kMaxPicturePixels = 1 << 20;

// Little-endian: the byte at at is the lowest, so 36 00 00 00 gives 54. There is no bounds check;
// callers make sure four bytes exist first.
quint32 u32At(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uchar(bytes[at + i]);
    return value;
}

// Little-endian like u32At, with no bounds check either.
quint16 u16At(const QByteArray &bytes, qsizetype at)
{
    return quint16(uchar(bytes[at]) | uchar(bytes[at + 1]) << 8);
}

// bits is the bit count from the BMP header, kept beside the decoded image because the image's
// format does not tell how many bits the file used. An empty slot leaves it at 0.
struct Picture {
    QImage image;
    int bits = 0;
};

// A forward-only cursor over the inflated package. Each read checks remaining() before touching
// bytes and refuses if it falls short, so m_pos never passes the end.
class Reader {
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    // Refuses with the current position when fewer than four bytes are left; on success the cursor
    // moves past the value.
    quint32 u32(const QString &what)
    {
        if (remaining() < 4)
            refuse(QStringLiteral("%1 is cut short at byte %2").arg(what).arg(m_pos));
        const quint32 value = u32At(m_bytes, m_pos);
        m_pos += 4;
        return value;
    }

    // A picture slot: an empty flag, then the picture unless the flag is set.
    Picture slot(const QString &what)
    {
        if (remaining() < 1)
            refuse(QStringLiteral("the package ends before the slot of %1").arg(what));
        // Any non-zero flag byte means empty. The Picture is then null with bits 0, and readSkin
        // refuses it later for the frame or the mask.
        const bool empty = m_bytes[m_pos++] != 0;
        return empty ? Picture() : bmp(what);
    }

    // A complete BMP file, as long as its header's size field says.
    Picture bmp(const QString &what)
    {
        // The header is checked first so that every fixed offset read below, up to the bit count
        // at bytes 28 and 29, lies within the 54 bytes known to be present.
        if (remaining() < qsizetype(kBmpHeaderSize)) {
            refuse(QStringLiteral("%1 is cut short: %2 bytes remain, a BMP header takes %3")
                       .arg(what)
                       .arg(remaining())
                       .arg(kBmpHeaderSize));
        }
        if (m_bytes[m_pos] != 'B' || m_bytes[m_pos + 1] != 'M')
            refuse(
                QStringLiteral("%1 is not a BMP file (no \"BM\" at byte %2)").arg(what).arg(m_pos));
        // The file size sits at bytes 2 to 5. It decides how far the cursor moves, so it must
        // cover at least a header and no more than what remains.
        const quint32 size = u32At(m_bytes, m_pos + 2);
        if (size < kBmpHeaderSize) {
            refuse(
                QStringLiteral("%1 claims %2 bytes, less than a BMP header").arg(what).arg(size));
        }
        if (qsizetype(size) > remaining()) {
            refuse(QStringLiteral("%1 claims %2 bytes, %3 remain")
                       .arg(what)
                       .arg(size)
                       .arg(remaining()));
        }
        const quint32 infoSize = u32At(m_bytes, m_pos + 14);
        // The info header starts at byte 14. size - 14 cannot wrap because size is already at
        // least 54.
        if (infoSize < 40 || infoSize > size - 14) {
            refuse(QStringLiteral("%1 has a BMP header of %2 bytes, not one this reader knows")
                       .arg(what)
                       .arg(infoSize));
        }
        const quint32 pixels = u32At(m_bytes, m_pos + 10);
        // The pixel offset must lie past both headers and inside the file; with a 40-byte info
        // header the lowest accepted offset is 54.
        if (pixels < 14 + infoSize || pixels >= size) {
            refuse(QStringLiteral("%1 claims its pixels start at byte %2 of its %3")
                       .arg(what)
                       .arg(pixels)
                       .arg(size));
        }
        // Width is read as signed, so a negative width is refused below. Height takes its absolute
        // value because a negative BMP height only marks rows stored top-down. Both are qint64 so
        // that width * height cannot overflow.
        const qint64 width = qint32(u32At(m_bytes, m_pos + 18));
        const qint64 height = qAbs(qint64(qint32(u32At(m_bytes, m_pos + 22))));
        if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide ||
            width * height > kMaxPicturePixels) {
            refuse(QStringLiteral("%1 claims %2 by %3 pixels, no size for a skin picture")
                       .arg(what)
                       .arg(width)
                       .arg(height));
        }

        Picture picture;
        // The BMP bit count field sits at byte 28.
        picture.bits = u16At(m_bytes, m_pos + 28);
        // fromRawData makes a view of exactly size bytes without copying, so the decoder cannot
        // read into the data that follows.
        QByteArray bytes = QByteArray::fromRawData(m_bytes.constData() + m_pos, qsizetype(size));
        QBuffer device(&bytes);
        picture.image = readPicture(&device, "bmp");
        if (picture.image.isNull())
            refuse(QStringLiteral("%1 does not decode as a BMP picture").arg(what));
        // The cursor moves by the header's claimed size, not by what the decoder consumed, and
        // only after a successful decode.
        m_pos += size;
        return picture;
    }

    // Returns every byte after the cursor and moves the cursor to the end; parsePackage uses this
    // for the description text.
    QByteArray rest()
    {
        const QByteArray tail = m_bytes.mid(m_pos);
        m_pos = m_bytes.size();
        return tail;
    }

private:
    // Only a reference: the QByteArray handed in must live as long as the Reader.
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
};

// What each picture of a skin must be, by the name the description gives it.
struct ExpectedPicture {
    const char *name;
    int width, height, bits;
};

constexpr ExpectedPicture kFramePicture{"main.bmp", 188, 128, 24};
constexpr ExpectedPicture kMaskPicture{"mask.bmp", 188, 128, 1};
// readSkin matches names against this list case-insensitively and refuses any further picture
// whose name is not in it.
constexpr ExpectedPicture kFurtherPictures[] = {
    {"active.bmp", 118, 141, 24}, {"pw.bmp", 88, 80, 8},         {"menuitems.bmp", 70, 116, 8},
    {"hw.bmp", 42, 22, 8},        {"controls.bmp", 516, 318, 8}, {"buttonmask.bmp", 53, 31, 1},
};

// Caption objects of more than this many are not a skin but damage.
constexpr qint32 kMaxObjects = 100;

void checkPicture(const QImage &image, int bits, const ExpectedPicture &expected,
                  const QString &what)
{
    // A null image means the slot was empty or the picture was never read.
    if (image.isNull())
        refuse(QStringLiteral("the package holds no %1 (\"%2\")").arg(what, expected.name));
    // The bit count comes from the header, so a picture of the right size is still refused if it
    // was stored at another depth.
    if (image.width() != expected.width || image.height() != expected.height ||
        bits != expected.bits) {
        refuse(QStringLiteral("%1 (\"%2\") is %3 by %4 pixels of %5 bits, not %6 by %7 of %8")
                   .arg(what, expected.name)
                   .arg(image.width())
                   .arg(image.height())
                   .arg(bits)
                   .arg(expected.width)
                   .arg(expected.height)
                   .arg(expected.bits));
    }
}

// Reads typed values from the description; anything missing or malformed is refused, naming
// the section and key.
class Description {
public:
    // Keeps only a reference, so the text must outlive the Description.
    explicit Description(const QByteArray &text) : m_text(text) {}

    // Returns nothing when the section or the key is absent; the optional keys below use it to
    // avoid refusing.
    std::optional<QByteArray> find(const QByteArray &section, const char *key) const
    {
        return settings::profileValue(m_text, section, key);
    }

    QByteArray text(const QByteArray &section, const char *key) const
    {
        const auto value = find(section, key);
        if (!value)
            refuse(QStringLiteral("the description has no %1 in [%2]").arg(key, section));
        return *value;
    }

    qint32 integer(const QByteArray &section, const char *key) const
    {
        const QByteArray value = text(section, key);
        const auto number = settings::profileInteger(value);
        // A value that profileInteger cannot parse is refused with the value quoted.
        if (!number)
            malformed(section, key, value, "a number");
        return *number;
    }

    // Both bounds are inclusive.
    qint32 integer(const QByteArray &section, const char *key, qint32 lowest, qint32 highest) const
    {
        const qint32 value = integer(section, key);
        if (value < lowest || value > highest) {
            refuse(QStringLiteral("the description's %1 in [%2] is %3, outside %4 to %5")
                       .arg(key, section)
                       .arg(value)
                       .arg(lowest)
                       .arg(highest));
        }
        return value;
    }

    // "x,y", within the picture's bounds (a point may lie on its right or bottom edge).
    QPoint point(const QByteArray &section, const char *key, QSize bounds) const
    {
        const QList<qint32> n = numbers(section, key, 2, "a point \"x,y\"");
        // x may equal the width and y the height because corner points mark cuts, which may lie on
        // the far edge.
        if (n[0] < 0 || n[1] < 0 || n[0] > bounds.width() || n[1] > bounds.height())
            outside(section, key, bounds);
        return QPoint(n[0], n[1]);
    }

    // "left,top,right,bottom", right and bottom exclusive, non-empty, inside the picture.
    QRect rect(const QByteArray &section, const char *key, QSize bounds) const
    {
        const QList<qint32> n = numbers(section, key, 4, "a rectangle \"left,top,right,bottom\"");
        // Right and bottom are exclusive, so they may equal the picture's width and height:
        // "0,0,188,128" on a 188 by 128 picture gives QRect(0, 0, 188, 128). A negative right or
        // bottom fails the emptiness check instead.
        if (n[0] < 0 || n[1] < 0 || n[2] > bounds.width() || n[3] > bounds.height())
            outside(section, key, bounds);
        if (n[0] >= n[2] || n[1] >= n[3]) {
            refuse(QStringLiteral("the description's %1 in [%2] is an empty rectangle")
                       .arg(key, section));
        }
        return QRect(n[0], n[1], n[2] - n[0], n[3] - n[1]);
    }

    // A Windows colour value 0x00BBGGRR; only plain colours, not system colour references.
    QColor color(const QByteArray &section, const char *key) const
    {
        const qint32 value = integer(section, key);
        // Only 0 to 0xffffff is accepted; a negative value is refused. The low byte is red, so 255
        // gives pure red and 0xff0000 pure blue.
        if (value < 0 || value > 0xffffff)
            malformed(section, key, text(section, key), "a plain colour");
        return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
    }

    // Any non-zero value is true.
    bool flag(const QByteArray &section, const char *key) const
    {
        return integer(section, key) != 0;
    }

    // fontname, fontheight (pixels) and fontstyle ("fsbold,fsitalic", or empty).
    QFont font(const QByteArray &section) const
    {
        const QByteArray name = text(section, "fontname");
        if (name.isEmpty())
            malformed(section, "fontname", name, "a font name");
        QFont font(QString::fromLatin1(name));
        // The height is a pixel size between 1 and 1000.
        font.setPixelSize(integer(section, "fontheight", 1, 1000));
        const QByteArray styles = text(section, "fontstyle");
        // Parts are trimmed and lowercased, so "fsBold, fsItalic" sets bold and italic. An empty
        // value splits into one empty part, which is accepted. An empty part next to a comma, as
        // in "fsbold,", is refused.
        for (const QByteArray &part : styles.split(',')) {
            const QByteArray style = part.trimmed().toLower();
            if (style == "fsbold")
                font.setBold(true);
            else if (style == "fsitalic")
                font.setItalic(true);
            else if (style == "fsunderline")
                font.setUnderline(true);
            else if (style == "fsstrikeout")
                font.setStrikeOut(true);
            else if (!style.isEmpty() || styles.contains(','))
                malformed(section, "fontstyle", styles, "a font style");
        }
        return font;
    }

private:
    // Reads exactly count comma-separated integers. Parsing stops at the first bad part, so both
    // sizes are checked: "1,2,x" gives 3 parts but 2 numbers, and "1,2,3,4,5" gives too many
    // parts; both are refused.
    QList<qint32> numbers(const QByteArray &section, const char *key, int count,
                          const char *shape) const
    {
        const QByteArray value = text(section, key);
        const QList<QByteArray> parts = value.split(',');
        QList<qint32> result;
        for (const QByteArray &part : parts) {
            const auto number = settings::profileInteger(part.trimmed());
            if (!number)
                break;
            result.append(*number);
        }
        if (parts.size() != count || result.size() != count)
            malformed(section, key, value, shape);
        return result;
    }

    [[noreturn]] static void malformed(const QByteArray &section, const char *key,
                                       const QByteArray &value, const char *shape)
    {
        refuse(QStringLiteral("the description's %1 in [%2] is %3, not %4")
                   .arg(key, section, quoted(value), shape));
    }

    [[noreturn]] static void outside(const QByteArray &section, const char *key, QSize bounds)
    {
        refuse(QStringLiteral("the description's %1 in [%2] lies outside its %3 by %4 picture")
                   .arg(key, section)
                   .arg(bounds.width())
                   .arg(bounds.height()));
    }

    const QByteArray &m_text;
};

// The four corner points of a panel, checked so that each band's repeated middle is non-empty
// and lies inside the band (see FrameInfo).
void readCorners(const Description &d, const QByteArray &section, QSize bounds,
                 const QRect &content, QPoint &leftTop, QPoint &rightTop, QPoint &leftBottom,
                 QPoint &rightBottom)
{
    leftTop = d.point(section, "lefttoppoint", bounds);
    rightTop = d.point(section, "righttoppoint", bounds);
    leftBottom = d.point(section, "leftbottompoint", bounds);
    rightBottom = d.point(section, "rightbottompoint", bounds);
    // bottom is the content's exclusive bottom row: a top of 20 with a height of 80 gives 100.
    const int top = content.top(), bottom = content.top() + content.height();
    const auto refuseBand = [&](const char *band) {
        refuse(QStringLiteral("the corner points of [%1] leave the %2 band nothing to repeat")
                   .arg(QString::fromLatin1(section), band));
    };
    // Each band needs its corners strictly ordered, leaving at least one pixel to repeat between
    // them.
    if (leftTop.x() >= rightTop.x())
        refuseBand("top");
    if (leftBottom.x() >= rightBottom.x())
        refuseBand("bottom");
    // The side bands repeat between the top and bottom corner rows, which must lie within the
    // content's rows. With content rows 20 to 100, leftTop.y 30 and leftBottom.y 90 pass, but
    // leftBottom.y 101 is refused.
    if (leftTop.y() < top || leftBottom.y() > bottom || leftTop.y() >= leftBottom.y())
        refuseBand("left");
    if (rightTop.y() < top || rightBottom.y() > bottom || rightTop.y() >= rightBottom.y())
        refuseBand("right");
}

// The inclusive range is 0 to size - 1. With no pictures the upper bound is -1 and every value
// fails, which is why callers first refuse with a clearer message.
int pictureIndex(const Description &d, const QByteArray &section, const char *key, const Skin &skin)
{
    return d.integer(section, key, 0, qint32(skin.pictures.size()) - 1);
}

void readPanel(const Description &d, const QByteArray &section, const char *contentKey,
               const Skin &skin, PanelInfo &panel)
{
    // Checked first so that the message names the missing picture rather than an index range of 0
    // to -1.
    if (skin.pictures.isEmpty())
        refuse(QStringLiteral("[%1] needs a further picture, the package has none")
                   .arg(QString::fromLatin1(section)));
    panel.picture = pictureIndex(d, section, "pictureindex", skin);
    // The content rectangle and the corners are checked against the chosen picture's size, not the
    // frame's.
    const QSize bounds = skin.pictures[panel.picture].size();
    panel.contentRect = d.rect(section, contentKey, bounds);
    readCorners(d, section, bounds, panel.contentRect, panel.leftTop, panel.rightTop,
                panel.leftBottom, panel.rightBottom);
}

void readCaption(const Description &d, const QByteArray &section, const Skin &skin,
                 CaptionInfo &caption)
{
    // The caption's place is given in the frame picture's coordinates.
    caption.rect = d.rect(section, "skinrect", skin.frame.size());
    caption.font = d.font(section);
    caption.activeColor = d.color(section, "activefontcolor");
    caption.inactiveColor = d.color(section, "inactivefontcolor");
    caption.shadow = d.flag(section, "shadow");
    caption.shadowColor = d.color(section, "shadowcolor");
}

void readMenuItem(const Description &d, const QByteArray &section, const Skin &skin,
                  MenuItemInfo &item)
{
    if (skin.pictures.isEmpty())
        refuse(QStringLiteral("[%1] needs a further picture, the package has none")
                   .arg(QString::fromLatin1(section)));
    item.picture = pictureIndex(d, section, "pictureindex", skin);
    const QSize bounds = skin.pictures[item.picture].size();
    item.itemRect = d.rect(section, "skinrect", bounds);
    item.activeItemRect = d.rect(section, "activeskinrect", bounds);
    item.dividerRect = d.rect(section, "dividerrect", bounds);
    // Each offset is limited by the narrowest of the three strips. Their sum must also leave at
    // least one pixel to repeat: with a narrowest of 20, offsets 8 and 12 are refused, while 8 and
    // 11 leave one pixel.
    const int narrowest =
        std::min({item.itemRect.width(), item.activeItemRect.width(), item.dividerRect.width()});
    item.leftOffset = d.integer(section, "leftoffset", 0, narrowest);
    item.rightOffset = d.integer(section, "rightoffset", 0, narrowest);
    if (item.leftOffset + item.rightOffset >= narrowest) {
        refuse(QStringLiteral("the offsets of [%1] leave a strip nothing to repeat")
                   .arg(QString::fromLatin1(section)));
    }
    item.font = d.font(section);
    item.color = d.color(section, "fontcolor");
    item.activeColor = d.color(section, "activefontcolor");
    item.disabledColor = d.color(section, "unenabledfontcolor");
}

CaptionButton readButton(const Description &d, const QByteArray &section, const Skin &skin)
{
    CaptionButton button;
    button.section = section;
    button.command = d.text(section, "command");
    button.rect = d.rect(section, "skinrect", skin.frame.size());
    // -1 means no active picture, and then activeRect and disabledRect keep their default values.
    button.activePicture =
        d.integer(section, "activepictureindex", -1, qint32(skin.pictures.size()) - 1);
    if (button.activePicture >= 0) {
        const QSize bounds = skin.pictures[button.activePicture].size();
        // The frame draws these pictures in the button's place, so they share its size.
        const auto samePlace = [&](const char *key) {
            const QRect rect = d.rect(section, key, bounds);
            if (rect.size() != button.rect.size()) {
                refuse(QStringLiteral("the %1 of [%2] is %3 by %4, its button %5 by %6")
                           .arg(key, section)
                           .arg(rect.width())
                           .arg(rect.height())
                           .arg(button.rect.width())
                           .arg(button.rect.height()));
            }
            return rect;
        };
        button.activeRect = samePlace("activeskinrect");
        // The disabled rectangle is optional; when it is present it must still match the button's
        // size.
        if (d.find(section, "disabledskinrect"))
            button.disabledRect = samePlace("disabledskinrect");
    }
    // An absent morphing key means false rather than a refusal. An absent morphkind leaves an
    // empty array.
    button.morphing = d.find(section, "morphing") && d.flag(section, "morphing");
    button.morphKind = d.find(section, "morphkind").value_or(QByteArray());
    return button;
}

} // namespace

QImage readPicture(QIODevice *device, const char *format)
{
    // Auto-detection is off, so the data is only decoded as the given format. A failed read
    // returns a null image.
    QImageReader reader(device, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage readPicture(const QString &path, const char *format)
{
    QFile file(path);
    // The reader opens the file itself; a file that does not exist gives a null image.
    return readPicture(&file, format);
}

const CaptionButton *Skin::button(const QByteArray &command) const
{
    // Returns the first button with a matching command, as a pointer into buttons, or null when
    // none matches.
    for (const CaptionButton &b : buttons) {
        if (b.command == command)
            return &b;
    }
    return nullptr;
}

QImage Skin::picture(int index) const
{
    // An index outside the list gives a null image rather than failing.
    return index >= 0 && index < pictures.size() ? pictures[index] : QImage();
}

QImage Skin::frameFor(qreal devicePixelRatio) const
{
    // Any ratio above 1, such as 1.5, takes the large copy when one exists; otherwise the skin's
    // own picture is used.
    if (devicePixelRatio > 1) {
        const QImage large = largeFrame();
        if (!large.isNull())
            return large;
    }
    return frame;
}

QImage Skin::picture(int index, qreal devicePixelRatio) const
{
    if (devicePixelRatio > 1) {
        const QImage large = largePicture(index);
        if (!large.isNull())
            return large;
    }
    return picture(index);
}

QImage Skin::largeFrame() const
{
    return large().frame;
}

QImage Skin::largePicture(int index) const
{
    // value() gives a null image for an index past the list, which happens when no folder was
    // recorded and large() read nothing.
    return large().pictures.value(index);
}

namespace {

QImage readLargePicture(const QString &folder, const QByteArray &name, const QImage &picture)
{
    QString stem = QString::fromLatin1(name).toLower();
    if (stem.endsWith(QLatin1String(".bmp")))
        stem.chop(4);
    const QString path = QStringLiteral("%1/%2@2x.png").arg(folder, stem);
    // A missing file is not an error; callers then fall back to the normal picture.
    if (!QFile::exists(path))
        return {};
    QImage large = readPicture(path, "png");
    // The copy must be exactly twice the normal picture on both sides, so a 188 by 128 frame needs
    // 376 by 256.
    if (large.size() != 2 * picture.size()) {
        qWarning("The picture %s is %dx%d, not twice %dx%d; it is not used", qPrintable(path),
                 large.width(), large.height(), picture.width(), picture.height());
        return {};
    }
    // Converted to one of two 32-bit formats so that later drawing sees a known format.
    large = large.convertToFormat(large.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32);
    // A ratio of 2 lets painters address the large copy in the skin's coordinates, as
    // framelayout's drawing functions expect.
    large.setDevicePixelRatio(2);
    return large;
}

} // namespace

void addLargePictures(Skin &skin, const QString &folder)
{
    // Only records the folder; reading happens on the first call of large(). Since large() keeps
    // its first result, a folder recorded after that call is not read.
    skin.largePictureFolder = folder;
}

const Skin::LargePictures &Skin::large() const
{
    // Builds the large copies once and keeps them in m_large; later calls return the same set.
    if (!m_large) {
        // A function-local static, so the forms resource is registered once before any large
        // picture file is looked up.
        static const bool registered = (registerFormsResource(), true);
        Q_UNUSED(registered);
        auto read = std::make_shared<LargePictures>();
        // With no folder the set stays empty: the frame is null and the list has no entries, so
        // every lookup falls back.
        if (!largePictureFolder.isEmpty()) {
            read->frame = readLargePicture(largePictureFolder, frameName, frame);
            // Entries line up with pictures by index; a missing name gives an empty name, so that
            // entry's lookup normally finds no file.
            for (qsizetype i = 0; i < pictures.size(); ++i)
                read->pictures.append(
                    readLargePicture(largePictureFolder, pictureNames.value(i), pictures[i]));
        }
        m_large = std::move(read);
    }
    return *m_large;
}

// Expects the zlib format, since inflateInit is used. The End guard calls inflateEnd on every
// exit, including the exceptions that refuse throws.
QByteArray inflate(const QByteArray &compressed, qsizetype limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        refuse(QStringLiteral("the decompressor cannot start"));
    struct End {
        z_stream *stream;
        ~End() { inflateEnd(stream); }
    } end{&stream};

    // A 64 KiB buffer on the stack holds each round of output.
    constexpr qsizetype kChunk = 64 * 1024;
    char buffer[kChunk];
    QByteArray out;
    const char *in = compressed.constData();
    qsizetype inLeft = compressed.size();
    int status = Z_OK;
    do {
        // Input is fed in pieces of at most 64 KiB because avail_in is a uInt and cannot hold
        // every qsizetype.
        const qsizetype take = std::min(inLeft, kChunk);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in));
        stream.avail_in = uInt(take);
        in += take;
        inLeft -= take;
        // Inflating repeats while a round fills the whole buffer, because more output may then
        // still be pending for the same input.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = uInt(kChunk);
            // Z_BUF_ERROR is not refused: it only means no progress was possible, and the loops
            // then end on their own conditions.
            status = ::inflate(&stream, Z_NO_FLUSH);
            if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR ||
                status == Z_STREAM_ERROR) {
                refuse(QStringLiteral("the compressed data is damaged (%1)")
                           .arg(QString::fromLatin1(stream.msg ? stream.msg : "zlib error")));
            }
            const qsizetype produced = kChunk - stream.avail_out;
            // Comparing against limit - out.size() avoids an overflowing sum: with a limit of 100
            // and 90 bytes out, a round producing 20 is refused.
            if (produced > limit - out.size())
                refuse(QStringLiteral("the compressed data inflates past %1 bytes").arg(limit));
            out.append(buffer, produced);
        } while (stream.avail_out == 0 && status != Z_STREAM_END);
    } while (status != Z_STREAM_END && inLeft > 0);

    // Reached when the input ran out before the stream's end marker, that is, truncated data.
    if (status != Z_STREAM_END)
        refuse(QStringLiteral("the compressed data ends before its stream does"));
    // Bytes left unread in the last piece plus pieces never fed both count as trailing data.
    if (stream.avail_in != 0 || inLeft != 0) {
        refuse(QStringLiteral("%1 bytes follow the end of the compressed stream")
                   .arg(qsizetype(stream.avail_in) + inLeft));
    }
    return out;
}

Package parsePackage(const QByteArray &inflated)
{
    Reader reader(inflated);
    Package package;
    const quint32 version = reader.u32(QStringLiteral("the format version"));
    // Versions 0 to 3 are accepted.
    if (version >= 4)
        refuse(
            QStringLiteral("format version %1 is not one this reader knows (0 to 3)").arg(version));
    package.version = int(version);

    Picture frame = reader.slot(QStringLiteral("the frame picture"));
    package.frame = frame.image;
    package.frameBits = frame.bits;
    Picture inactive = reader.slot(QStringLiteral("the inactive-frame picture"));
    package.inactiveFrame = inactive.image;
    package.inactiveFrameBits = inactive.bits;
    Picture mask = reader.slot(QStringLiteral("the mask picture"));
    package.mask = mask.image;
    package.maskBits = mask.bits;
    // Version 2 stores two more slots; they are read to move past them and then dropped.
    if (version == 2) {
        // Version 2 kept two more pictures here, which no later skin uses.
        reader.slot(QStringLiteral("the first extra picture of version 2"));
        reader.slot(QStringLiteral("the second extra picture of version 2"));
    }

    const quint32 count = reader.u32(QStringLiteral("the number of further pictures"));
    // Each further picture needs at least a 54-byte header, which bounds the count before looping:
    // with 1000 bytes left at most 18 can fit.
    const qsizetype fits = reader.remaining() / qsizetype(kBmpHeaderSize);
    if (qsizetype(count) > fits) {
        refuse(QStringLiteral("%1 further pictures claimed, the %2 bytes that remain hold at "
                              "most %3")
                   .arg(count)
                   .arg(reader.remaining())
                   .arg(fits));
    }
    // Further pictures have no empty flag, so each must be a complete BMP.
    for (quint32 i = 0; i < count; ++i) {
        Picture picture = reader.bmp(QStringLiteral("picture %1").arg(i));
        package.pictures.append(picture.image);
        package.pictureBits.append(picture.bits);
    }
    package.description = reader.rest();
    return package;
}

Skin readSkin(const Package &package)
{
    Skin skin;
    skin.version = package.version;
    // Only the frame and the mask are checked and kept here; the inactive frame is not used.
    checkPicture(package.frame, package.frameBits, kFramePicture, QStringLiteral("frame picture"));
    checkPicture(package.mask, package.maskBits, kMaskPicture, QStringLiteral("mask picture"));
    skin.frame = package.frame;
    skin.mask = package.mask;

    const Description d(package.description);
    const QByteArray pictures = "PICTURES";
    // The count must match the package exactly, or the names below would not line up with the
    // pictures.
    const qint32 count = d.integer(pictures, "activepicturescount");
    if (count != package.pictures.size()) {
        refuse(QStringLiteral("the description names %1 further pictures, the package holds %2")
                   .arg(count)
                   .arg(package.pictures.size()));
    }
    for (qsizetype i = 0; i < package.pictures.size(); ++i) {
        // Names sit under the keys "0", "1" and so on, in package order.
        const QByteArray name = d.text(pictures, QByteArray::number(i).constData());
        const auto expected =
            std::find_if(std::begin(kFurtherPictures), std::end(kFurtherPictures),
                         [&](const ExpectedPicture &e) {
                             return name.compare(e.name, Qt::CaseInsensitive) == 0;
                         });
        if (expected == std::end(kFurtherPictures))
            refuse(QStringLiteral("picture %1 is named %2, not a picture of a skin")
                       .arg(i)
                       .arg(quoted(name)));
        // A missing bit count gives 0, which checkPicture then refuses.
        const int bits = i < package.pictureBits.size() ? package.pictureBits[i] : 0;
        checkPicture(package.pictures[i], bits, *expected, QStringLiteral("picture %1").arg(i));
        skin.pictures.append(package.pictures[i]);
        skin.pictureNames.append(name);
    }

    // This name chooses the large frame's file; without the key the frame is taken to be main.bmp.
    skin.frameName = d.find(pictures, "picture").value_or(QByteArray(kFramePicture.name));

    const QByteArray form = "FORMINFO";
    FrameInfo &frame = skin.frameInfo;
    // The client rectangle and the frame's corners are in the frame picture's coordinates.
    frame.clientRect = d.rect(form, "clientrect", skin.frame.size());
    readCorners(d, form, skin.frame.size(), frame.clientRect, frame.leftTop, frame.rightTop,
                frame.leftBottom, frame.rightBottom);
    frame.maskRectArea = d.rect(form, "maskrectarea", skin.mask.size());
    frame.borderWidth = d.integer(form, "borderwidth", 0, skin.frame.width());
    frame.buttonsOffset = d.integer(form, "buttonsoffset", 0, skin.frame.width());

    // The popup's content is its itemsrect and the hint's is its clientrect, each in the panel's
    // own picture.
    readPanel(d, "POPUPWINDOW", "itemsrect", skin, skin.popup);
    readPanel(d, "HINTWINDOW", "clientrect", skin, skin.hint);
    skin.hint.font = d.font("HINTWINDOW");
    skin.hint.color = d.color("HINTWINDOW", "fontcolor");

    const QByteArray objects = "SKINOBJECTS";
    // Between 0 and kMaxObjects entries are read; each entry names another section.
    const qint32 objectCount = d.integer(objects, "count", 0, kMaxObjects);
    bool haveCaption = false, haveMenuItem = false;
    for (qint32 i = 0; i < objectCount; ++i) {
        const QByteArray section = d.text(objects, QByteArray::number(i).constData());
        // The type is matched case-insensitively. Every button is kept in order, only the first
        // caption and the first menu item are read, and later duplicates or unknown types are
        // skipped.
        const QByteArray type = d.text(section, "type").toLower();
        if (type == "button") {
            skin.buttons.append(readButton(d, section, skin));
        } else if (type == "caption" && !haveCaption) {
            readCaption(d, section, skin, skin.caption);
            haveCaption = true;
        } else if (type == "menuitem" && !haveMenuItem) {
            readMenuItem(d, section, skin, skin.menuItem);
            haveMenuItem = true;
        }
    }
    // A skin needs both a caption object and a menu item object.
    if (!haveCaption)
        refuse(QStringLiteral("the description has no caption object"));
    if (!haveMenuItem)
        refuse(QStringLiteral("the description has no menu item object"));
    return skin;
}

Skin loadSkin(const QByteArray &compressed)
{
    // Any failure along the way leaves as a PackageError, so no partly read Skin is ever returned.
    return readSkin(parsePackage(inflate(compressed)));
}

std::shared_ptr<const Skin> storedSkin()
{
    // Loaded on the first call and shared after that. If loading throws, s_skin stays null and the
    // next call tries again.
    static std::shared_ptr<const Skin> s_skin;
    if (!s_skin) {
        Skin loaded = loadSkin(storedPackage());
        addLargePictures(loaded);
        s_skin = std::make_shared<const Skin>(std::move(loaded));
    }
    return s_skin;
}

QByteArray storedPackage()
{
    static const bool registered = (registerFormsResource(), true);
    Q_UNUSED(registered);
    // The package is read from the program's resources, which the line above registers first.
    QFile file(QStringLiteral(":/forms/skin.pkg"));
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("the program's resources hold no skin package"));
    return file.readAll();
}

} // namespace skin
