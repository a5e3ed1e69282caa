#pragma once

#include "find/search.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <vector>

namespace findui {

// The anthology's hits as list rows, in the engine's order.
class HitListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The parts a row is drawn from, as Unicode text: the poet, the poem's title, and the hit's
    // line cut into the text before the hit, the hit and the text after it.
    enum Role { PoetRole = Qt::UserRole + 1, TitleRole, BeforeRole, MatchRole, AfterRole };

    explicit HitListModel(QObject *parent = nullptr);
    ~HitListModel() override;

    void setHits(std::vector<find::AnthologyHit> hits);
    const find::AnthologyHit &hit(int row) const { return m_hits.at(size_t(row)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    // The display text is "poet · title · line", for the list's keyboard search and for tests.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<find::AnthologyHit> m_hits;
};

// Draws a hit row: poet and title in a quieter colour, then the line around the hit with the
// hit on the find colour.
class HitDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace findui
