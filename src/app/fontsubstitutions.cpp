/*
 * Finds installed faces for the Windows face names and either registers them in QFont's
 * substitution table or returns one on request. Each name in kMappings belongs to a kind.
 * installedFaces builds that kind's list from a fixed preference order, keeping the faces the font
 * database has, then adds one face whose name matches the kind's words. registerFontSubstitutions
 * builds the three lists once and registers every name whose list is not empty. substituteFace
 * builds the list anew on each call and returns its first face.
 */
#include "app/fontsubstitutions.h"

#include <QFont>
#include <QFontDatabase>
#include <QRegularExpression>

namespace app {

namespace {
// Numbered from 0: registerFontSubstitutions indexes by it.
enum class Kind { Song = 0, Hei = 1, Latin = 2 };

// The name is UTF-8 text, turned into a QString with fromUtf8 wherever it is used.
struct Mapping {
    const char *windowsName;
    Kind kind;
};

// Arranged by the Windows names that the windows and settings files use, in Chinese and English.
const Mapping kMappings[] = {
    {"新宋体", Kind::Song},  {"宋体", Kind::Song},
    {"NSimSun", Kind::Song}, {"SimSun", Kind::Song},
    {"黑体", Kind::Hei},     {"SimHei", Kind::Hei},
    {"Arial", Kind::Latin},  {"MS Sans Serif", Kind::Latin},
};

QStringList preferredFaces(Kind kind)
{
    switch (kind) {
    case Kind::Song:
        return {QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"),
                QStringLiteral("Source Han Serif SC"), QStringLiteral("Source Han Serif CN")};
    case Kind::Hei:
        return {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                QStringLiteral("Source Han Sans SC"), QStringLiteral("Source Han Sans CN")};
    case Kind::Latin:
        return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                QStringLiteral("DejaVu Sans")};
    }
    // Reached only for a value outside the enum, which yields an empty list.
    return {};
}

// Any other face of the kind that can show Simplified Chinese, by the words its name uses.
QString anyFaceOfKind(Kind kind)
{
    // Latin has no word pattern, so its list holds only the preferred faces that are installed.
    if (kind == Kind::Latin)
        return {};
    static const QRegularExpression song(QStringLiteral("Song|Ming|Serif|宋|明"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression hei(QStringLiteral("Hei|Sans|Gothic|黑"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression &words = kind == Kind::Song ? song : hei;
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const QString &family : families) {
        // The first family in the database's order wins. Names holding "Mono" are passed over, so
        // a monospaced Sans face is not taken as Hei.
        if (words.match(family).hasMatch() && !family.contains(QLatin1String("Mono")))
            return family;
    }
    return {};
}

QStringList installedFaces(Kind kind)
{
    const QStringList families = QFontDatabase::families();
    QStringList found;
    for (const QString &face : preferredFaces(kind)) {
        // The match ignores case, but the spelling from the preference list is what gets stored.
        if (families.contains(face, Qt::CaseInsensitive))
            found.append(face);
    }
    const QString other = anyFaceOfKind(kind);
    // A pattern match that is already a preferred face is not added twice.
    if (!other.isEmpty() && !found.contains(other, Qt::CaseInsensitive))
        found.append(other);
    return found;
}
} // namespace

void registerFontSubstitutions()
{
    // Each kind is looked up once: several names share it.
    const QStringList faces[] = {installedFaces(Kind::Song), installedFaces(Kind::Hei),
                                 installedFaces(Kind::Latin)};
    for (const Mapping &mapping : kMappings) {
        // This indexing works because Song, Hei and Latin are numbered 0, 1 and 2, the order in
        // which faces is filled.
        const QStringList &found = faces[int(mapping.kind)];
        // A name whose kind has no installed face gets no substitutions and is left to Qt's own
        // fallback.
        if (!found.isEmpty())
            QFont::insertSubstitutions(QString::fromUtf8(mapping.windowsName), found);
    }
}

QString substituteFace(const QString &windowsName)
{
    for (const Mapping &mapping : kMappings) {
        // The comparison ignores case, so "simsun" finds the "SimSun" entry.
        if (windowsName.compare(QString::fromUtf8(mapping.windowsName), Qt::CaseInsensitive) == 0) {
            const QStringList faces = installedFaces(mapping.kind);
            return faces.isEmpty() ? QString() : faces.first();
        }
    }
    return {};
}

} // namespace app
