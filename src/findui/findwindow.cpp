/*
 * Searches either the view's own text or the whole anthology, switched by the tick box. In the
 * view, each step starts from the selection and wraps round the text with a notice. In the
 * anthology, a process-wide index is searched after a short typing pause and its hits fill a list
 * model, and choosing a hit loads its entry through the chooser and selects the match.
 * m_searchedText and m_searchedEntries remember the last anthology search, so repeating it keeps
 * the list and its current hit. Keys reach the box and the list through an event filter, and every
 * handler runs inside app::runHandler.
 */
#include "findui/findwindow.h"

#include "app/messagebox.h"
#include "app/windowkeys.h"
#include "controls/checkbox.h"
#include "controls/flatedit.h"
#include "controls/pushbutton.h"
#include "findui/hitlist.h"
#include "findui/windowlook.h"
#include "gbk/codec.h"
#include "textview/tsyneditor.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>

#include <algorithm>
#include <memory>

namespace findui {

// Status notices: the first after a forward step wraps past the end, the second after a backward
// step wraps past the start, the third when nothing matches.
const QString FindWindow::kWrappedAtEnd = QStringLiteral("已从头开始");
const QString FindWindow::kWrappedAtStart = QStringLiteral("已从末尾开始");
const QString FindWindow::kNotFound = QStringLiteral("未找到");

namespace {
constexpr int kWindowWidth = 440;
constexpr int kListHeight = 260;

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}
} // namespace

// A function-local static, built on the first call and shared by every find window for the rest of
// the run; it is filled only when searchAnthologyNow first needs it.
find::AnthologyIndex &anthologyIndex()
{
    static find::AnthologyIndex s_index;
    return s_index;
}

void showHit(TSynEditor *view, const find::LineHit &hit)
{
    const BufferCoord begin{hit.line + 1, hit.column + 1};
    const BufferCoord end{hit.line + 1, hit.column + hit.length + 1};
    // Clamped to one so that a view reporting no rows still gives a range to test against.
    const int rows = std::max(1, view->rowsInWindow());
    const int top = view->topRow();
    const int row = view->rowOfPos(end);
    // Sight is judged by the end of the hit, measured before the selection changes; with 30 rows
    // an unseen hit lands 10 rows below the top.
    const bool inSight = row >= top && row < top + rows;
    view->setSelection(begin, end);
    if (!inSight)
        view->setTopRow(view->rowOfPos(begin) - rows / 3);
}

FindWindow::FindWindow(TSynEditor *view, AnthologyChooser chooser, QWidget *owner)
    : QWidget(owner, Qt::Tool), m_view(view), m_chooser(std::move(chooser)),
      m_searchBox(new controls::FlatEdit(this)), m_nextButton(new controls::PushButton(this)),
      m_previousButton(new controls::PushButton(this)),
      m_anthologyBox(new controls::CheckBox(QStringLiteral("在全集中查找"), this)),
      m_poemListButton(new controls::PushButton(this)), m_status(new QLabel(this)),
      m_results(new QListView(this)), m_hits(new HitListModel(this))
{
    setObjectName(QStringLiteral("findWindow"));
    setWindowTitle(QStringLiteral("查找"));
    m_searchBox->setObjectName(QStringLiteral("findBox"));
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_nextButton->setText(QStringLiteral("下一个"));
    m_nextButton->setToolTip(QStringLiteral("下一个 (F3)"));
    m_previousButton->setObjectName(QStringLiteral("previousButton"));
    m_previousButton->setText(QStringLiteral("上一个"));
    m_previousButton->setToolTip(QStringLiteral("上一个 (Shift+F3)"));
    m_anthologyBox->setObjectName(QStringLiteral("anthologyBox"));
    m_anthologyBox->setToolTip(QStringLiteral("在全集中查找 (Ctrl+Shift+F)"));
    // Without a chooser the tick box stays hidden, and setAnthology never ticks it.
    m_anthologyBox->setVisible(offersAnthology());
    m_poemListButton->setObjectName(QStringLiteral("poemListButton"));
    m_poemListButton->setText(QStringLiteral("目录"));
    m_poemListButton->setToolTip(QStringLiteral("目录 (Ctrl+L)"));
    m_status->setObjectName(QStringLiteral("findStatus"));
    m_results->setObjectName(QStringLiteral("findResults"));
    m_results->setModel(m_hits);
    m_results->setItemDelegate(new HitDelegate(m_results));
    // Uniform sizes let the view measure one row instead of each of up to kListLimit rows.
    m_results->setUniformItemSizes(true);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results->setFixedHeight(kListHeight);
    // The list shows only while the anthology is ticked; anthologyToggled shows and hides it.
    m_results->hide();
    for (controls::PushButton *button : {m_nextButton, m_previousButton, m_poemListButton})
        button->setFixedSize(64, 23);
    m_searchBox->setFixedHeight(23);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_searchBox, 1);
    buttons->addWidget(m_nextButton);
    buttons->addWidget(m_previousButton);
    auto *options = new QHBoxLayout;
    options->addWidget(m_anthologyBox);
    options->addWidget(m_status, 1);
    options->addWidget(m_poemListButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(buttons);
    layout->addLayout(options);
    layout->addWidget(m_results);

    // Each edit restarts the single-shot timer, so the anthology is searched kAnthologyDelay ms
    // after the last keystroke.
    m_anthologyDelay.setSingleShot(true);
    m_anthologyDelay.setInterval(kAnthologyDelay);
    connect(&m_anthologyDelay, &QTimer::timeout, this,
            [this] { app::runHandler([this] { searchAnthologyNow(); }); });
    // textEdited fires only for the user's typing, not for setText; that is why setQuery calls
    // queryEdited itself.
    connect(m_searchBox, &QLineEdit::textEdited, this,
            [this] { app::runHandler([this] { queryEdited(); }); });
    connect(m_nextButton, &QPushButton::clicked, this,
            [this] { app::runHandler([this] { findNext(); }); });
    connect(m_previousButton, &QPushButton::clicked, this,
            [this] { app::runHandler([this] { findPrevious(); }); });
    connect(m_poemListButton, &QPushButton::clicked, this, &FindWindow::poemListRequested);
    connect(m_anthologyBox, &QCheckBox::toggled, this,
            [this] { app::runHandler([this] { anthologyToggled(); }); });
    connect(m_results, &QListView::clicked, this,
            [this](const QModelIndex &index) { app::runHandler([&] { chooseHit(index.row()); }); });
    // The filter handles Enter, the arrows and the paging keys in the box, and Enter in the list.
    m_searchBox->installEventFilter(this);
    m_results->installEventFilter(this);

    // The owner's keys of the same name work in the owner's widgets only, and these here.
    const auto addKey = [this](const QKeySequence &key, const std::function<void()> &action) {
        app::addScopedKey(this, key, this, action);
    };
    addKey(QKeySequence(Qt::Key_F3), [this] { findNext(); });
    addKey(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { findPrevious(); });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_L), [this] { emit poemListRequested(); });
    // setChecked emits toggled only when the state changes, and that runs anthologyToggled.
    addKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), [this] {
        setAnthology(true);
        m_searchBox->setFocus();
        m_searchBox->selectAll();
    });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        setAnthology(false);
        m_searchBox->setFocus();
        m_searchBox->selectAll();
    });

    m_frame = dressSmallWindow(this);
    // Run after the frame is dressed, because the frame's margins count in the window's height.
    fitHeight();
}

FindWindow::~FindWindow()
{
    // Clears the marks, so the view stops calling a closure built from this window's query.
    if (m_view)
        m_view->setFindMarks({});
}

QString FindWindow::query() const
{
    return m_searchBox->text();
}

void FindWindow::setQuery(const QString &text)
{
    // Skipping an unchanged text avoids restarting the pause timer and rebuilding the marks.
    if (text == m_searchBox->text())
        return;
    m_searchBox->setText(text);
    queryEdited();
}

bool FindWindow::anthology() const
{
    return m_anthologyBox->isChecked();
}

void FindWindow::setAnthology(bool on)
{
    m_anthologyBox->setChecked(on && offersAnthology());
}

QString FindWindow::statusText() const
{
    return m_status->text();
}

int FindWindow::listedHits() const
{
    return m_hits->rowCount();
}

bool FindWindow::findNext()
{
    if (anthology()) {
        stepHits(false);
        // In the anthology, the result says whether any hits are listed, not whether this step
        // moved.
        return listedHits() > 0;
    }
    return step(false);
}

bool FindWindow::findPrevious()
{
    if (anthology()) {
        stepHits(true);
        return listedHits() > 0;
    }
    return step(true);
}

bool FindWindow::step(bool backward)
{
    if (!m_view)
        return false;
    const find::Query query(gbk::fromUnicode(m_searchBox->text()));
    if (query.empty()) {
        setStatus({});
        return false;
    }
    const textview::EditModel &model = m_view->editModel();
    bool wrapped = false;
    const std::optional<find::LineHit> hit =
        find::nextHit(m_view->document(), query, backward ? model.selBegin() : model.selEnd(),
                      backward, &wrapped);
    if (!hit) {
        setStatus(kNotFound);
        return false;
    }
    showHit(m_view, *hit);
    // With no wrap, the status is cleared so that an older notice does not linger.
    setStatus(wrapped ? (backward ? kWrappedAtStart : kWrappedAtEnd) : QString());
    uncoverSelection();
    return true;
}

void FindWindow::searchAnthologyNow()
{
    // Stopped first, so that a timeout still pending does not search a second time.
    m_anthologyDelay.stop();
    // A hidden window searches when it is shown: the anthology is read only when needed.
    if (!anthology() || !isVisible())
        return;
    const QByteArray text = gbk::fromUnicode(m_searchBox->text());
    const int entries = m_listedEntries ? m_listedEntries() : anthology::kEntryCount;
    // The same search again (the window shown anew, Enter in the box) keeps the list as it is,
    // with the hit last chosen, so F3 goes on from there.
    if (!m_searchedText.isNull() && text == m_searchedText && entries == m_searchedEntries) {
        setStatus(m_countText);
        return;
    }
    const find::Query query(text);
    // Cleared before the search, so that a load or search that throws leaves nothing marked as
    // searched and the next call searches anew.
    m_searchedText = QByteArray();
    if (query.empty()) {
        m_hits->setHits({});
        m_countText.clear();
        setStatus({});
        return;
    }
    find::AnthologyIndex &index = anthologyIndex();
    if (!index.loaded()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        index.load();
        QGuiApplication::restoreOverrideCursor();
    }
    int total = 0;
    // The list holds at most kListLimit hits while total counts them all: 2500 hits list 1000 and
    // read "共 2500 处，列出前 1000 处".
    m_hits->setHits(index.search(query, kListLimit, &total, entries));
    m_searchedText = text;
    m_searchedEntries = entries;
    if (total == 0)
        m_countText = kNotFound;
    else if (total > listedHits())
        m_countText = QStringLiteral("共 %1 处，列出前 %2 处").arg(total).arg(listedHits());
    else
        m_countText = QStringLiteral("共 %1 处").arg(total);
    setStatus(m_countText);
}

void FindWindow::chooseHit(int row)
{
    // A row of -1 (no current index) or one past the list is ignored, as is a window without a
    // chooser.
    if (!m_view || !m_chooser || row < 0 || row >= listedHits())
        return;
    const find::AnthologyHit hit = m_hits->hit(row);
    // Made current before the chooser runs, so the list shows the choice even when loading fails.
    setCurrentHit(row);
    bool shown = false;
    try {
        shown = m_chooser(hit.entry);
    } catch (const std::exception &error) {
        app::reportError(error);
        return;
    }
    // The entry file loads as the index read it, so the hit is where the index found it.
    if (shown && m_view && hit.line < m_view->document().lineCount()) {
        showHit(m_view, {hit.line, hit.column, hit.length});
        uncoverSelection();
    }
}

void FindWindow::uncoverSelection()
{
    if (!isVisible() || !m_view)
        return;
    // Uses the window's callback when set, otherwise the view's own selection rectangle.
    keepClearOf(this, m_selectionOnScreen ? m_selectionOnScreen() : selectionOnScreen(*m_view));
}

void FindWindow::stepHits(bool backward)
{
    // A pending search is flushed, so steps go through the hits of the query now in the box.
    if (m_anthologyDelay.isActive())
        searchAnthologyNow();
    const int count = listedHits();
    if (count == 0)
        return;
    const int current = m_results->currentIndex().isValid() ? m_results->currentIndex().row() : -1;
    // With 5 hits: current 4 forward gives 5, which wraps to 0; current 0 backward gives -1, which
    // wraps to 4; with no current hit, forward starts at 0 and backward at 4, without a notice.
    int row = current < 0 ? (backward ? count - 1 : 0) : current + (backward ? -1 : 1);
    const bool wrapped = row < 0 || row >= count;
    row = (row + count) % count;
    // A wrap notice replaces the count, and the next step that does not wrap puts m_countText
    // back.
    setStatus(wrapped ? (backward ? kWrappedAtStart : kWrappedAtEnd) : m_countText);
    chooseHit(row);
}

void FindWindow::queryEdited()
{
    updateMarks();
    if (anthology())
        m_anthologyDelay.start();
    else
        setStatus({});
}

void FindWindow::anthologyToggled()
{
    m_results->setVisible(anthology());
    // The height follows the list being shown or hidden.
    fitHeight();
    if (anthology()) {
        searchAnthologyNow();
    } else {
        m_anthologyDelay.stop();
        setStatus({});
    }
}

void FindWindow::updateMarks()
{
    if (!m_view)
        return;
    // Marks exist only while the window is shown; showEvent and hideEvent call here to add or
    // clear them.
    if (!isVisible() || m_searchBox->text().isEmpty()) {
        m_view->setFindMarks({});
        return;
    }
    // Shared, so each copy of the closure the view holds uses the same query and keeps it alive.
    auto query = std::make_shared<const find::Query>(gbk::fromUnicode(m_searchBox->text()));
    if (query->empty()) {
        m_view->setFindMarks({});
        return;
    }
    // The view calls this for each line it draws; the closure returns the start and end columns of
    // each match.
    m_view->setFindMarks([query](int line, QByteArrayView text) {
        std::vector<std::pair<int, int>> marks;
        for (const find::LineHit &hit : find::hitsInLine(text, line, *query))
            marks.emplace_back(hit.column, hit.column + hit.length);
        return marks;
    });
}

void FindWindow::setStatus(const QString &text)
{
    m_status->setText(text);
}

void FindWindow::fitHeight()
{
    // The frame's margins are the window's contents margins, which the total includes; the
    // window is as tall as what it shows.
    ensurePolished();
    // Invalidated so that the size hint counts the list that was just shown or hidden; the fixed
    // size also keeps the user from resizing.
    layout()->invalidate();
    setFixedSize(kWindowWidth, layout()->totalSizeHint().height());
}

bool FindWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Enter is consumed: in the anthology it shows the current hit, otherwise it steps, backward
    // with Shift.
    if (watched == m_searchBox && isEnter(key)) {
        app::runHandler([&] {
            if (anthology())
                chooseCurrentHit();
            else
                step(key->modifiers().testFlag(Qt::ShiftModifier));
        });
        return true;
    }
    // Only unmodified keys are taken, so Shift+Up and the like still edit the box.
    if (watched == m_searchBox && anthology() && key->modifiers() == Qt::NoModifier) {
        switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up: {
            bool moved = true;
            app::runHandler([&] { moved = moveCurrentHit(key->key() == Qt::Key_Up ? -1 : 1); });
            // With nothing listed, moved is false, so the box gets the arrow.
            return moved;
        }
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            // The list pages as it does with the focus; the box keeps the focus.
            if (m_anthologyDelay.isActive() && !app::runHandler([this] { searchAnthologyNow(); }))
                return true;
            if (listedHits() == 0)
                return false;
            // The same event goes to the list, which moves its current row by a page.
            QCoreApplication::sendEvent(m_results, key);
            return true;
        default:
            break;
        }
    }
    if (watched == m_results && isEnter(key)) {
        // An invalid current index gives row -1, which chooseHit rejects.
        app::runHandler([this] { chooseHit(m_results->currentIndex().row()); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FindWindow::setCurrentHit(int row)
{
    const QModelIndex index = m_hits->index(row);
    // ClearAndSelect makes the row both current and the only one selected; stepHits and Enter read
    // the current index.
    m_results->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_results->scrollTo(index);
}

bool FindWindow::moveCurrentHit(int by)
{
    // The hits of the query in the box, even while the typing pause lasts.
    if (m_anthologyDelay.isActive())
        searchAnthologyNow();
    const int count = listedHits();
    if (count == 0)
        return false;
    const QModelIndex current = m_results->currentIndex();
    // Clamping does not wrap: with 5 hits, Down on row 4 stays there. With no current row, Down
    // goes to 0 and Up to 4.
    const int row =
        current.isValid() ? std::clamp(current.row() + by, 0, count - 1) : (by > 0 ? 0 : count - 1);
    setCurrentHit(row);
    return true;
}

void FindWindow::chooseCurrentHit()
{
    // The same query keeps its list and current hit; a new one starts at its first hit.
    searchAnthologyNow();
    if (listedHits() == 0)
        return;
    const QModelIndex current = m_results->currentIndex();
    // After a reset there is no current index, so the first hit is shown.
    chooseHit(current.isValid() ? current.row() : 0);
}

void FindWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape closes, as it does a dialog; it comes here from whichever control did not use it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

void FindWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Placed beside the owner only on the first show, so later shows keep wherever the user moved
    // it.
    if (!m_placed) {
        m_placed = true;
        placeBesideOwner(this, parentWidget());
    }
    // The marks, and an anthology search held back while the window was hidden, come with the
    // show.
    updateMarks();
    if (anthology())
        searchAnthologyNow();
}

void FindWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateMarks();
}

void FindWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The controller saves the query and the tick box to the settings when this signal fires.
    emit closed();
}

} // namespace findui
