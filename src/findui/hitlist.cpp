/*
 * Lists anthology hits and draws each row as poet and title, then the line around the match, with
 * the match on the view's find-mark colour. The model's roles cut the hit's GBK line bytes into
 * the text before, of and after the match, decoded to Unicode. Column and length are byte offsets
 * clamped to the line, so no hit slices outside it. The delegate asks for those roles and draws
 * the pieces one after another at an advancing x.
 */
#include "findui/hitlist.h"

#include "gbk/codec.h"
#include "textview/tsyneditor.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace findui {

namespace {

// Characters of the line kept in front of the hit; a long line (an essay's paragraph) is cut
// there so that the hit is in sight.
constexpr int kContextBefore = 14;
// Separator after the poet and after the title.
const QString kDot = QStringLiteral(" · ");

QString lineBefore(const find::AnthologyHit &hit)
{
    // The column is a byte offset into the GBK line, clamped to its length before slicing.
    const int column = std::clamp(hit.column, 0, int(hit.lineText.size()));
    QString before = gbk::toUnicode(QByteArrayView(hit.lineText).first(column));
    // Indents (ideographic spaces included) say nothing in a one-line row.
    while (!before.isEmpty() && before.front().isSpace())
        before.remove(0, 1);
    // Only the last 14 characters are kept: 20 characters before the match show as "…" followed by
    // the final 14.
    if (before.size() > kContextBefore)
        before = QStringLiteral("…") + before.right(kContextBefore);
    return before;
}

QString lineMatch(const find::AnthologyHit &hit)
{
    const int column = std::clamp(hit.column, 0, int(hit.lineText.size()));
    // The length is clamped to the bytes left after the column.
    const int length = std::clamp(hit.length, 0, int(hit.lineText.size()) - column);
    return gbk::toUnicode(QByteArrayView(hit.lineText).sliced(column, length));
}

QString lineAfter(const find::AnthologyHit &hit)
{
    const int end = std::clamp(hit.column + hit.length, 0, int(hit.lineText.size()));
    // Trimmed, so trailing blanks and line ends add no width.
    return gbk::toUnicode(QByteArrayView(hit.lineText).sliced(end)).trimmed();
}

QString headOf(const QModelIndex &index)
{
    // The poet is always followed by the separator; the title only when it is not empty.
    QString head = index.data(HitListModel::PoetRole).toString() + kDot;
    const QString title = index.data(HitListModel::TitleRole).toString();
    if (!title.isEmpty())
        head += title + kDot;
    return head;
}

} // namespace

HitListModel::HitListModel(QObject *parent) : QAbstractListModel(parent) {}

HitListModel::~HitListModel() = default;

void HitListModel::setHits(std::vector<find::AnthologyHit> hits)
{
    beginResetModel();
    m_hits = std::move(hits);
    endResetModel();
}

int HitListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_hits.size());
}

QVariant HitListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const find::AnthologyHit &h = hit(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The whole row as one string; sizeHint measures this text for the row's width.
        return headOf(index) + lineBefore(h) + lineMatch(h) + lineAfter(h);
    case PoetRole:
        return gbk::toUnicode(h.poet);
    case TitleRole:
        return gbk::toUnicode(h.title).trimmed();
    case BeforeRole:
        return lineBefore(h);
    case MatchRole:
        return lineMatch(h);
    case AfterRole:
        return lineAfter(h);
    default:
        return {};
    }
}

void HitDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The text is cleared so the style draws only the panel (selection, hover), and the pieces are
    // drawn over it below.
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group =
        opt.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const QColor ink =
        opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    QColor quiet = ink;
    // The head is drawn in the palette's placeholder colour unless the row is selected.
    if (!selected)
        quiet = opt.palette.color(group, QPalette::PlaceholderText);

    painter->save();
    const QRect area = opt.rect.adjusted(4, 0, -4, 0);
    painter->setClipRect(area);
    painter->setFont(opt.font);
    const QFontMetrics metrics(opt.font);
    // The baseline centres one line of text vertically in the row.
    const int baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    int x = area.left();
    const auto draw = [&](const QString &text, const QColor &color) {
        painter->setPen(color);
        painter->drawText(QPoint(x, baseline), text);
        x += metrics.horizontalAdvance(text);
    };
    draw(headOf(index), quiet);
    draw(index.data(HitListModel::BeforeRole).toString(), ink);
    const QString match = index.data(HitListModel::MatchRole).toString();
    const int matchWidth = metrics.horizontalAdvance(match);
    // The mark spans exactly the match's width, inset one pixel at top and bottom.
    painter->fillRect(QRect(x, area.top() + 1, matchWidth, area.height() - 2),
                      QColor(TSynEditor::kFindMarkColor));
    // On the pale mark the hit reads in dark ink, selected or not.
    draw(match, opt.palette.color(group, QPalette::Text));
    draw(index.data(HitListModel::AfterRole).toString(), ink);
    painter->restore();
}

QSize HitDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QFontMetrics metrics(option.font);
    // Adds 8 for the 4 px trimmed from each side in paint, and 6 to the font height.
    return {metrics.horizontalAdvance(index.data().toString()) + 8, metrics.height() + 6};
}

} // namespace findui
