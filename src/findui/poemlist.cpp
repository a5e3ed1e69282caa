/*
 * Lists the titles of the poems in the view's document with their line numbers, filters them by
 * the text in the box, and moves the view's caret to the line of a chosen title. Edits in the view
 * restart a single-shot timer, but only while the window is visible; the timer's timeout and each
 * show call refresh, which rebuilds every row and ends in applyFilter. Each row keeps its line and
 * raw title bytes in item data roles. The filter hides rows rather than removing them, so
 * shownRows and chooseRow count only the visible ones. Handlers are wrapped in app::runHandler.
 */
#include "findui/poemlist.h"

#include "app/messagebox.h"
#include "controls/flatedit.h"
#include "find/search.h"
#include "findui/windowlook.h"
#include "gbk/codec.h"
#include "textview/tsyneditor.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

namespace findui {

namespace {
// Milliseconds of quiet after the last edit before the titles are read again.
constexpr int kRefreshDelay = 200;
// The line is zero-based as find::PoemTitle gives it (rows show line + 1); the title role holds
// the GBK bytes that applyFilter matches, not the trimmed Unicode row text.
constexpr int kLineRole = Qt::UserRole + 1;
constexpr int kTitleRole = Qt::UserRole + 2;

// Return is the main keyboard's key, Enter the keypad's.
bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}
} // namespace

PoemListWindow::PoemListWindow(TSynEditor *view, QWidget *owner)
    : QWidget(owner, Qt::Tool), m_view(view), m_filterBox(new controls::FlatEdit(this)),
      m_list(new QListWidget(this)), m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("poemList"));
    setWindowTitle(QStringLiteral("目录"));
    m_filterBox->setObjectName(QStringLiteral("poemFilter"));
    m_filterBox->setPlaceholderText(QStringLiteral("筛选标题"));
    m_filterBox->setFixedHeight(23);
    m_list->setObjectName(QStringLiteral("poemTitles"));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(m_filterBox);
    layout->addWidget(m_list, 1);
    m_status->setObjectName(QStringLiteral("poemStatus"));
    layout->addWidget(m_status);

    m_refreshDelay.setSingleShot(true);
    m_refreshDelay.setInterval(kRefreshDelay);
    connect(&m_refreshDelay, &QTimer::timeout, this,
            [this] { app::runHandler([this] { refresh(); }); });
    // Edits made while hidden schedule nothing, because showEvent refreshes anyway.
    if (m_view)
        connect(m_view, &TSynEditor::textChanged, this, [this] {
            if (isVisible())
                m_refreshDelay.start();
        });
    connect(m_filterBox, &QLineEdit::textChanged, this,
            [this] { app::runHandler([this] { applyFilter(); }); });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        app::runHandler([&] { goToItemLine(item->data(kLineRole).toInt()); });
    });
    // Lets eventFilter take Enter, and the arrow and page keys typed in the box, before these
    // widgets do.
    m_filterBox->installEventFilter(this);
    m_list->installEventFilter(this);

    m_frame = dressSmallWindow(this);
    setFixedSize(300, 420);
}

PoemListWindow::~PoemListWindow() = default;

void PoemListWindow::refresh()
{
    // A direct call, as from showEvent, also cancels a pending timed refresh so the same work is
    // not done twice.
    m_refreshDelay.stop();
    m_list->clear();
    if (!m_view)
        return;
    const std::vector<find::PoemTitle> titles = find::poemTitles(m_view->document());
    const int digits = titles.empty() ? 1 : int(QString::number(titles.back().line + 1).size());
    QStringList texts;
    texts.reserve(qsizetype(titles.size()));
    for (const find::PoemTitle &title : titles) {
        texts.append(
            QStringLiteral("%1  %2").arg(QString::number(title.line + 1).rightJustified(digits),
                                         gbk::toUnicode(title.title).trimmed()));
    }
    // All rows in one insertion: added one by one, a long text's hundred thousand titles keep
    // the window busy for seconds, and this runs again at every pause in typing.
    m_list->addItems(texts);
    // Titles of Chinese characters need air between rows to be told apart.
    const QSize rowSize(0, m_list->fontMetrics().height() + 6);
    // Items come in the order of texts, so item i belongs to titles[i].
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        item->setSizeHint(rowSize);
        item->setData(kLineRole, titles[size_t(i)].line);
        item->setData(kTitleRole, titles[size_t(i)].title);
    }
    // Reapplying the box's text keeps the current filter across a rebuild.
    applyFilter();
}

QStringList PoemListWindow::shownRows() const
{
    QStringList rows;
    for (int i = 0; i < m_list->count(); ++i)
        if (!m_list->item(i)->isHidden())
            rows.append(m_list->item(i)->text());
    return rows;
}

void PoemListWindow::chooseRow(int row)
{
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        // The row counter falls only on shown rows, so row 2 passes two shown rows and takes the
        // third. A row past the last shown one does nothing; a negative row takes the first shown.
        if (item->isHidden() || row-- > 0)
            continue;
        m_list->setCurrentItem(item);
        goToItemLine(item->data(kLineRole).toInt());
        return;
    }
}

void PoemListWindow::setFilter(const QString &text)
{
    // Setting new text sends the box's textChanged signal, so applyFilter runs through the
    // constructor's connection.
    m_filterBox->setText(text);
}

void PoemListWindow::applyFilter()
{
    // An empty box shows every row; otherwise a row stays only when the query has a hit in its
    // title bytes.
    const find::Query query(gbk::fromUnicode(m_filterBox->text()));
    QListWidgetItem *firstShown = nullptr;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        const bool shown =
            query.empty() ||
            !find::hitsInLine(item->data(kTitleRole).toByteArray(), 0, query).empty();
        item->setHidden(!shown);
        if (shown && !firstShown)
            firstShown = item;
    }
    // The current row stays when it is still shown; otherwise the first shown row takes its place,
    // or none when nothing is shown.
    QListWidgetItem *current = m_list->currentItem();
    if (!current || current->isHidden())
        m_list->setCurrentItem(firstShown);
    int shown = 0;
    for (int i = 0; i < m_list->count(); ++i)
        shown += m_list->item(i)->isHidden() ? 0 : 1;
    // No rows at all means the text has no titles; rows with none shown means the filter excluded
    // them all.
    if (m_list->count() == 0)
        m_status->setText(QStringLiteral("这段文字中没有诗题"));
    else if (shown == 0)
        m_status->setText(QStringLiteral("没有相符的诗题"));
    else
        m_status->setText(QStringLiteral("共 %1 首").arg(shown));
}

QString PoemListWindow::statusText() const
{
    return m_status->text();
}

void PoemListWindow::goToItemLine(int line)
{
    // A line beyond the document's end, which happens when lines were removed after the last
    // refresh, is ignored.
    if (!m_view || line >= m_view->document().lineCount())
        return;
    // BufferCoord counts lines and columns from 1, so this is column 1 of the title's line.
    const BufferCoord start{line + 1, 1};
    m_view->setCaretXY(start);
    m_view->setTopRow(m_view->rowOfPos(start));
    // The set callback, when there is one, tells where the caret is; otherwise the editor's own
    // rows are used.
    if (isVisible())
        keepClearOf(this, m_selectionOnScreen ? m_selectionOnScreen() : selectionOnScreen(*m_view));
}

bool PoemListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter is taken even when no shown row is current, so the box and the list never see it.
        if (isEnter(key) && (watched == m_filterBox || watched == m_list)) {
            if (QListWidgetItem *item = m_list->currentItem(); item && !item->isHidden())
                app::runHandler([&] { goToItemLine(item->data(kLineRole).toInt()); });
            return true;
        }
        // Up and Down in the box walk the list, so the box keeps the focus for typing.
        if (watched == m_filterBox &&
            (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up ||
             key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp)) {
            // The list gets a copy and moves its current row, while the box keeps the focus and
            // drops the original key.
            QKeyEvent copy(key->type(), key->key(), key->modifiers());
            QCoreApplication::sendEvent(m_list, &copy);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PoemListWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window only when no modifier is held.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

void PoemListWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window is placed on its first show only, so later shows keep it where the user moved it.
    if (!m_placed) {
        m_placed = true;
        placeBesideOwner(this, parentWidget());
    }
    refresh();
}

} // namespace findui
