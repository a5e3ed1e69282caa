#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include "anthology/entries.h"
#include "anthology/paths.h"
#include "anthology/poettable.h"
#include "anthology/textfiles.h"
#include "app/errors.h"
#include "app/look.h"
#include "app/messagebox.h"
#include "app/programfolder.h"
#include "app/windowkeys.h"
#include "controls/flatscrollbar.h"
#include "findui/findcontroller.h"
#include "gbk/codec.h"
#include "settings/profilefile.h"
#include "skin/package.h"
#include "skin/skinmenu.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QShortcut>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

TForm1 *Form1 = nullptr;

// The pictures and the icon are resources of the static skin library, registered by hand; the
// macro declares its function in the namespace it is used in, hence outside any.
static void registerFormsResource()
{
    Q_INIT_RESOURCE(forms);
}

QIcon programIcon(int largest)
{
    registerFormsResource();
    // Pictures read here, rather than files named to the icon: a file name sends QIcon through
    // its search of the icon engine plugins, a few milliseconds of the start.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 72, 96, 128, 256}) {
        if (size <= largest)
            icon.addPixmap(QPixmap::fromImage(skin::readPicture(
                QStringLiteral(":/forms/icons/odelane-%1.png").arg(size), "png")));
    }
    return icon;
}

namespace {
constexpr int kTimerInterval = 60000;
// Pixels of exactly this colour are see-through while the window's colour key is in force.
constexpr QRgb kTransparentColorValue = 0x646464; // 6579300
// The publisher's page that the banner shows: the root page of its news host.
const QString kBannerAddress = QStringLiteral("http://news.odelane.example/");
} // namespace

void popUpEditMenu(TSynEditor *view, skin::SkinForm *frame, const QPoint &globalPos,
                   const std::function<void(QMenu &)> &addMore)
{
    QMenu *menu =
        frame ? new skin::SkinPopupMenu(std::make_shared<const skin::Skin>(frame->skin()), view)
              : new QMenu(view);
    menu->setObjectName(QStringLiteral("editMenu"));
    QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    view->addEditActions(*menu);
    if (addMore) {
        menu->addSeparator();
        addMore(*menu);
    }
    menu->popup(globalPos);
}

TForm1::TForm1(QWidget *parent) : QWidget(parent), Timer1(new QTimer(this))
{
    setupUi(this);
    // A fixed window: a close box, but no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(538, 657);
    setFont(app::songFont(12));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(app::kWindowGrey));
    setPalette(pal);
    setAutoFillBackground(true);
    for (QFrame *panel : {Panel1, Panel2, Panel3, Panel4, Panel5})
        panel->setAutoFillBackground(true);
    registerFormsResource();
    const std::pair<controls::FlatToolButton *, const char *> glyphs[] = {
        {FlatSpeedButton58, "back"},      {FlatSpeedButton59, "forward"},
        {FlatSpeedButton9, "cut"},        {FlatSpeedButton10, "copy"},
        {FlatSpeedButton11, "paste"},     {FlatSpeedButton12, "font"},
        {FlatSpeedButton13, "fontcolor"}, {FlatSpeedButton1, "background"},
        {FlatSpeedButton2, "about"},
    };
    for (const auto &[button, name] : glyphs) {
        const QLatin1String file(name);
        button->setGlyph(
            skin::readPicture(QStringLiteral(":/forms/%1.bmp").arg(file), "bmp"),
            skin::readPicture(QStringLiteral(":/forms/hidpi/%1@2x.png").arg(file), "png"));
    }
    SpinEdit1->setFont(app::songFont(14));
    FlatButton1->setLook(controls::PushButton::Look::WinXP);
    controls::applyFlatScrollBars(memo3);
    Edit4->setFont(app::songFont(12));
    memo3->setFocus();
    // The view's font name is kept in GBK, and the settings file with it: a family that GBK
    // cannot spell could never come back.
    FontDialog1.setFamilyFilter(
        [](const QString &family) { return gbk::toUnicode(gbk::fromUnicode(family)) == family; });

    Timer1->setInterval(kTimerInterval);
    Timer1->start();

    connectHandlers();

    bsBusinessSkinForm1 = skin::dressWindow(this, skin::biSystemMenu | skin::biMinimize |
                                                      skin::biRollUp | skin::biMinimizeToTray);
    if (bsBusinessSkinForm1)
        bsBusinessSkinForm1->setColorKey(QColor(kTransparentColorValue));

    connect(memo3, &TSynEditor::commandFailed, this, &app::reportErrorMessage);
    connect(memo3, &TSynEditor::contextMenuRequested, this, [this](const QPoint &globalPos) {
        app::runHandler([&] {
            popUpEditMenu(memo3, bsBusinessSkinForm1, globalPos, [this](QMenu &menu) {
                if (m_find)
                    m_find->addMenuItems(menu);
            });
        });
    });

    // Another program that changes the file the view shows is noticed once its writing has
    // settled.
    m_shownWatcher = new QFileSystemWatcher(this);
    m_shownCheck = new QTimer(this);
    m_shownCheck->setSingleShot(true);
    m_shownCheck->setInterval(300);
    connect(m_shownWatcher, &QFileSystemWatcher::fileChanged, m_shownCheck,
            qOverload<>(&QTimer::start));
    connect(m_shownCheck, &QTimer::timeout, this, [this] {
        app::runHandler([this] {
            checkShownFile(m_userPresent);
            watchShownFile();
        });
    });

    const QFileInfo currentText(anthology::resolvePath(anthology::kCurrentTextFileName));
    m_currentTextExisted = currentText.exists() || currentText.isSymLink();
    // Creation never fails: an error ends the creation handler, is reported, and the window
    // opens with whatever the handler had set up to then.
    app::runHandler([this] { FormCreate(this); });
    connect(memo3, &TSynEditor::textChanged, this, [this] { m_viewChangedSinceStart = true; });
    // An anthology hit is shown as choosing its entry in the list shows it.
    m_find = findui::attachFind(
        this, memo3,
        [this](int entry) {
            // An entry the list does not name cannot be chosen in it; the list keeps its
            // selection (a shortened list file would otherwise lose it at close).
            if (entry >= listbox1->count())
                return false;
            listbox1->setItemIndex(entry);
            ListBox1Click(listbox1);
            return listbox1->itemIndex() == entry;
        },
        m_settings.get());
    // The anthology search looks in the entries the list names, as the list offers them.
    m_find->setListedEntries([this] { return listbox1->count(); });
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

template <typename Sender, typename Signal>
void TForm1::connectHandler(Sender *sender, Signal signal, void (TForm1::*handler)(QObject *))
{
    connect(sender, signal, this,
            [this, sender, handler] { app::runHandler([&] { (this->*handler)(sender); }); });
}

void TForm1::connectHandlers()
{
    connectHandler(listbox1, &controls::DropDownList::userSelectionChanged, &TForm1::ListBox1Click);
    connectHandler(Button1, &QPushButton::clicked, &TForm1::ListBox1Click);
    connectHandler(FlatSpeedButton58, &QToolButton::clicked, &TForm1::FlatSpeedButton58Click);
    connectHandler(FlatSpeedButton59, &QToolButton::clicked, &TForm1::FlatSpeedButton59Click);
    connectHandler(SpinEdit1, &controls::FlatSpinEdit::change, &TForm1::SpinEdit1Change);
    connectHandler(FlatSpeedButton12, &QToolButton::clicked, &TForm1::FlatSpeedButton12Click);
    connectHandler(FlatSpeedButton13, &QToolButton::clicked, &TForm1::FlatSpeedButton13Click);
    connectHandler(FlatSpeedButton9, &QToolButton::clicked, &TForm1::FlatSpeedButton9Click);
    connectHandler(FlatSpeedButton10, &QToolButton::clicked, &TForm1::FlatSpeedButton10Click);
    connectHandler(FlatSpeedButton11, &QToolButton::clicked, &TForm1::FlatSpeedButton11Click);
    connectHandler(n44, &QCheckBox::toggled, &TForm1::n44Click);
    connectHandler(n33, &controls::RadioButton::becameChecked, &TForm1::n33Click);
    connectHandler(n38, &controls::RadioButton::becameChecked, &TForm1::n38Click);
    connectHandler(n39, &controls::RadioButton::becameChecked, &TForm1::n39Click);
    connectHandler(FlatSpeedButton1, &QToolButton::clicked, &TForm1::FlatSpeedButton1Click);
    connectHandler(FlatSpeedButton2, &QToolButton::clicked, &TForm1::FlatSpeedButton2Click);
    connectHandler(FlatButton1, &QPushButton::clicked, &TForm1::FlatButton1Click);
    connectHandler(Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
    connectHandler(memo3, &TSynEditor::dblClick, &TForm1::memo3DblClick);
    // Characters typed into the search box pass through Edit4KeyPress (eventFilter).
    Edit4->installEventFilter(this);
    addToolButtonKeys();
}

// The tool buttons take no focus, so keys reach them: a key clicks its button, which runs the
// button's handler as a mouse click does. Cut, copy and paste keep the text view's own keys,
// which do in the view what those buttons do; the others answer to window-wide keys that the
// text view does not take. Each button's hint names its key.
void TForm1::addToolButtonKeys()
{
    const struct {
        controls::FlatToolButton *button;
        QKeySequence key;
        bool windowWide;
    } keys[] = {
        {FlatSpeedButton58, QKeySequence(Qt::ALT | Qt::Key_Left), true},
        {FlatSpeedButton59, QKeySequence(Qt::ALT | Qt::Key_Right), true},
        {FlatSpeedButton9, QKeySequence(Qt::CTRL | Qt::Key_X), false},
        {FlatSpeedButton10, QKeySequence(Qt::CTRL | Qt::Key_C), false},
        {FlatSpeedButton11, QKeySequence(Qt::CTRL | Qt::Key_V), false},
        {FlatSpeedButton12, QKeySequence(Qt::CTRL | Qt::Key_D), true},
        {FlatSpeedButton13, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), true},
        {FlatSpeedButton1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), true},
        {FlatSpeedButton2, QKeySequence(Qt::Key_F1), true},
    };
    for (const auto &[button, key, windowWide] : keys) {
        button->setToolTip(QStringLiteral("%1 (%2)").arg(button->text(),
                                                         key.toString(QKeySequence::PortableText)));
        if (!windowWide)
            continue;
        auto *shortcut = new QShortcut(key, this);
        // Only stepping through the entries repeats while the key is held.
        shortcut->setAutoRepeat(button == FlatSpeedButton58 || button == FlatSpeedButton59);
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
        m_toolButtonKeys.append(key);
    }
    // The size box edits in the line edit inside it; either may hold the focus.
    for (QObject *box : {static_cast<QObject *>(SpinEdit1),
                         static_cast<QObject *>(SpinEdit1->findChild<QLineEdit *>())}) {
        if (box)
            box->installEventFilter(this);
    }
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // Claiming the key before the shortcuts see it leaves it to the box as a key press.
    if (event->type() == QEvent::ShortcutOverride &&
        app::keptByEditBox(watched, static_cast<QKeyEvent *>(event), m_toolButtonKeys)) {
        event->accept();
        return true;
    }
    if (watched == Edit4 && event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        // Either Enter key types a carriage return, whatever text the platform attached.
        const bool enter = keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter;
        const QString text = enter ? QStringLiteral("\r") : keyEvent->text();
        if (text.size() == 1) {
            QChar key = text.at(0);
            app::runHandler([&] { Edit4KeyPress(Edit4, key); });
            // The handler swallows a character by replacing it with the null character.
            if (key.isNull())
                return true;
            if (key != text.at(0) && key.isPrint()) {
                Edit4->insert(QString(key));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::FormCreate(QObject *)
{
    m_settings = std::make_unique<settings::ProfileFile>(app::settingsFilePath());
    WebBrowser1->Navigate(kBannerAddress);
    loadEntryList();
    loadText(anthology::kCurrentTextFileName);
    m_currentTextRead = true;
    applySettings();
}

void TForm1::FormClose(QObject *, TCloseAction &)
{
    saveEntryList();
    saveCurrentText();
    saveSettings();
}

void TForm1::saveForSessionEnd()
{
    // Nobody is there to answer a box while the session ends.
    m_userPresent = false;
    for (void (TForm1::*step)() :
         {&TForm1::saveEntryList, &TForm1::saveCurrentText, &TForm1::saveSettings}) {
        try {
            (this->*step)();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "odelane: %s\n",
                         qUtf8Printable(app::errorText(app::messageOf(error))));
        }
    }
}

void TForm1::bringToFront()
{
    if (bsBusinessSkinForm1)
        bsBusinessSkinForm1->bringToFront();
    else
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

// Each stored value takes the path of a user's change: checking a spacing button runs its
// handler, checking the ruled-lines box runs n44Click, the size goes through the spin box.
void TForm1::applySettings()
{
    m_settingsApplied = true;
    const QByteArray face = m_settings->readString("Font", "font1", "");
    if (!face.isEmpty())
        memo3->setFontName(face);
    // A size below the box's range starts at its lowest; the view would read a negative size
    // as a height by its magnitude.
    memo3->setFontSize(
        std::max(m_settings->readInteger("Font", "size1", 11), SpinEdit1->minValue()));
    SpinEdit1->setValue(memo3->fontSize());
    memo3->setFontColor(m_settings->readInteger("font", "color1", 0));
    n33->setChecked(m_settings->readBool("Temp", "check1", false));
    n38->setChecked(m_settings->readBool("Temp", "check2", true));
    n39->setChecked(m_settings->readBool("Temp", "check3", false));
    n44->setChecked(m_settings->readBool("Temp", "check4", false));
    // The ruled lines follow this key, whatever the check box came to show.
    memo3->setLineDividerVisible(m_settings->readBool("Temp", "LineDivider", false));
    memo3->setColor(m_settings->readInteger("color", "color2", 0xFFFFFF));
    // Only the list's selection moves; the text view keeps the restored current text.
    const int item = m_settings->readInteger("Temp", "item1", 0);
    if (item != listbox1->itemIndex())
        listbox1->setItemIndex(item);
}

void TForm1::saveSettings()
{
    if (!m_settingsApplied)
        return;
    // Every key of the close, the find window's included, in one write of the whole file.
    settings::ProfileFile::Batch batch(*m_settings);
    m_settings->writeString("Font", "font1", memo3->fontName());
    m_settings->writeInteger("Font", "size1", memo3->fontSize());
    m_settings->writeInteger("font", "color1", memo3->fontColor());
    m_settings->writeBool("Temp", "check1", n33->isChecked());
    m_settings->writeBool("Temp", "check2", n38->isChecked());
    m_settings->writeBool("Temp", "check3", n39->isChecked());
    m_settings->writeBool("Temp", "check4", n44->isChecked());
    m_settings->writeInteger("Temp", "item1", listbox1->itemIndex());
    m_settings->writeInteger("color", "color2", memo3->color());
    m_settings->writeInteger("temp", "topline", memo3->topRow());
    if (m_find)
        m_find->saveSettings();
    batch.commit();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    TCloseAction action = caHide;
    try {
        FormClose(this, action);
    } catch (const std::exception &error) {
        // The close is abandoned: the window stays open with all its state.
        event->ignore();
        app::reportError(error);
        return;
    }
    if (action == caNone)
        event->ignore();
    else
        event->accept();
}

void TForm1::loadEntryList()
{
    const QByteArray bytes = anthology::readFile(anthology::kEntryListFileName);
    bool cutByNul = false;
    const QList<QByteArray> items = anthology::splitEntryList(bytes, &cutByNul);
    QStringList texts;
    QList<QVariant> data;
    texts.reserve(items.size());
    data.reserve(items.size());
    for (const QByteArray &item : items) {
        texts.append(gbk::toUnicode(item));
        data.append(item);
    }
    listbox1->setItems(texts, data);
    m_entryListReadWhole = !cutByNul;
}

void TForm1::saveEntryList()
{
    if (!m_entryListReadWhole)
        return;
    QList<QByteArray> items;
    items.reserve(listbox1->count());
    for (int i = 0; i < listbox1->count(); ++i)
        items.append(listbox1->itemData(i).toByteArray());
    anthology::writeFile(anthology::kEntryListFileName, anthology::joinEntryList(items));
}

void TForm1::loadText(const QString &fileName)
{
    const anthology::FileStamp stamp = anthology::loadText(fileName, memo3->document());
    m_shownName = fileName;
    m_shownStamp = stamp;
    const textview::SourceBytes *source = memo3->document().source();
    m_loadedStamp = source && source->isMapped() ? stamp : anthology::FileStamp();
    watchShownFile();
}

void TForm1::watchShownFile()
{
    const QStringList watched = m_shownWatcher->files();
    if (!watched.isEmpty())
        m_shownWatcher->removePaths(watched);
    if (m_shownName.isEmpty())
        return;
    const QString path = anthology::resolvePath(m_shownName);
    if (QFileInfo(path).isFile())
        m_shownWatcher->addPath(path);
}

bool TForm1::checkShownFile(bool askUser)
{
    if (m_shownName.isEmpty() || m_askingAboutShown)
        return true;
    anthology::FileStamp now = anthology::stampOf(m_shownName);
    if (now == m_shownStamp)
        return true;
    // A file removed or renamed away takes nothing from the view: a mapped text keeps its pages
    // for as long as it is mapped, and the close writes the text anew.
    if (!now.exists) {
        m_shownStamp = now;
        return true;
    }
    if (askUser) {
        int choice = 0;
        {
            const QScopedValueRollback<bool> asking(m_askingAboutShown, true);
            choice = app::askQuestion(
                QStringLiteral("%1 已被其他程序修改。\n保留视图中的文字，还是重新载入这个文件？")
                    .arg(m_shownName),
                {QStringLiteral("保留视图中的文字"), QStringLiteral("重新载入")}, 0);
        }
        if (choice == 1) {
            loadText(m_shownName);
            return true;
        }
        // The file may have changed again while the box was open.
        now = anthology::stampOf(m_shownName);
    }
    // The file the view maps, changed in place, shows its new bytes in the view already, and a
    // cut one shows zeros where it lost pages: the view takes what it now holds into memory,
    // without the bytes the file no longer has, so that nothing changes under it again.
    if (now.sameFile(m_loadedStamp)) {
        anthology::detachText(memo3->document(), now.size);
        m_loadedStamp = {};
    }
    m_shownStamp = now;
    return askUser;
}

void TForm1::saveText(const QString &fileName)
{
    anthology::saveText(fileName, memo3->document());
}

void TForm1::saveCurrentText()
{
    const QString &name = anthology::kCurrentTextFileName;
    // Without anyone to ask, a current-text file that another program changed is kept.
    const bool changedUnasked = !checkShownFile(m_userPresent) && m_shownName == name;
    if (changedUnasked) {
        if (!memo3->document().isEmpty())
            keepTextBeside(
                QStringLiteral("%1 已被其他程序修改，已原样保留；视图中的文字已另存为 %2。"));
        return;
    }
    // A current-text file that existed but was not read is never replaced: what the user has
    // in the view since goes beside it.
    if (!m_currentTextRead && m_currentTextExisted) {
        if (m_viewChangedSinceStart && !memo3->document().isEmpty())
            keepTextBeside(QStringLiteral("%1 未能读入，已原样保留；视图中的文字已另存为 %2。"));
        return;
    }
    try {
        saveText(name);
    } catch (const app::Error &error) {
        // A file that cannot be replaced where it is (made read-only, a folder or a broken link
        // put in its place) keeps the text beside it, so that the window can still close. When
        // that fails too, the close stops on the first error.
        if (error.message() != app::cannotCreateFile(name).message())
            throw;
        try {
            keepTextBeside(QStringLiteral("无法写入 %1，视图中的文字已另存为 %2。"));
        } catch (const app::Error &) {
            throw error;
        }
        return;
    }
    if (m_shownName == name) {
        m_shownStamp = anthology::stampOf(name);
        watchShownFile();
    }
}

void TForm1::keepTextBeside(const QString &why)
{
    const QString &name = anthology::kCurrentTextFileName;
    if (m_besideName.isEmpty())
        m_besideName = anthology::saveTextBeside(name, memo3->document());
    else
        saveText(m_besideName);
    const QString text = why.arg(name, m_besideName);
    if (m_userPresent)
        app::showMessage(text, app::MessageIcon::None);
    else
        std::fprintf(stderr, "odelane: %s\n", qUtf8Printable(text));
}

void TForm1::ListBox1Click(QObject *)
{
    const int index = listbox1->itemIndex();
    if (index >= 0 && index < anthology::kEntryCount)
        loadText(anthology::entryFileName(index));
}

void TForm1::FlatSpeedButton58Click(QObject *)
{
    listbox1->setItemIndex(listbox1->itemIndex() - 1);
    Button1->click();
}

void TForm1::FlatSpeedButton59Click(QObject *)
{
    listbox1->setItemIndex(listbox1->itemIndex() + 1);
    Button1->click();
}

void TForm1::SpinEdit1Change(QObject *)
{
    memo3->setFontSize(SpinEdit1->value());
}

void TForm1::FlatSpeedButton12Click(QObject *)
{
    if (!FontDialog1.execute(this))
        return;
    memo3->setFontName(gbk::fromUnicode(FontDialog1.name()));
    TFontStyles style;
    style.setFlag(fsBold, FontDialog1.bold());
    style.setFlag(fsItalic, FontDialog1.italic());
    style.setFlag(fsUnderline, FontDialog1.underline());
    style.setFlag(fsStrikeOut, FontDialog1.strikeOut());
    memo3->setFontStyle(style);
    memo3->setFontSize(FontDialog1.size(memo3));
    memo3->setFontColor(FontDialog1.color());
    // The box shows the size limited to its range; when that changes its text, its handler
    // gives the view the limited size.
    SpinEdit1->setValue(memo3->fontSize());
}

void TForm1::FlatSpeedButton13Click(QObject *)
{
    if (ColorDialog1.execute(this))
        memo3->setFontColor(ColorDialog1.color());
}

void TForm1::FlatSpeedButton9Click(QObject *)
{
    memo3->cutToClipboard();
}

void TForm1::FlatSpeedButton10Click(QObject *)
{
    memo3->copyToClipboard();
}

void TForm1::FlatSpeedButton11Click(QObject *)
{
    memo3->pasteFromClipboard();
}

void TForm1::n44Click(QObject *)
{
    memo3->setLineDividerVisible(n44->isChecked());
}

// "Single" spacing is the specified rule with no extra pixels: rows exactly as tall as the text.
void TForm1::n33Click(QObject *)
{
    memo3->setLineSpacingRule(lsSpecified);
}

void TForm1::n38Click(QObject *)
{
    memo3->setLineSpacingRule(lsOneAndHalf);
}

void TForm1::n39Click(QObject *)
{
    memo3->setLineSpacingRule(lsDouble);
}

void TForm1::FlatSpeedButton1Click(QObject *)
{
    if (ColorDialog1.execute(this))
        memo3->setColor(ColorDialog1.color());
}
void TForm1::FlatSpeedButton2Click(QObject *)
{
    auto about = std::make_unique<TForm2>();
    Form2 = about.get();
    about->exec();
}

void TForm1::FlatButton1Click(QObject *)
{
    const QByteArray name = gbk::fromUnicode(Edit4->text());
    for (int i = 0; i < anthology::kPoetCount; ++i) {
        if (QByteArrayView(name) == QByteArrayView(anthology::kPoetNames[i])) {
            // The list names the poet's entry even when its file then fails to load.
            listbox1->setItemIndex(i);
            loadText(anthology::entryFileName(i));
            return;
        }
    }
    if (name.isEmpty())
        app::showMessage(QStringLiteral("请输入查找作者的姓名"), app::MessageIcon::None);
    else
        app::showMessage(QStringLiteral("您所输入的作者没有在Odelane中收录！"),
                         app::MessageIcon::None);
}

void TForm1::Edit4KeyPress(QObject *, QChar &Key)
{
    if (Key != QChar(13))
        return;
    Key = QChar();
    // The key was typed into the search box, which holds the focus: this moves it on as Tab
    // does, and the button's click then takes it.
    focusNextChild();
    FlatButton1->click();
}

void TForm1::Timer1Timer(QObject *)
{
    WebBrowser1->Refresh();
}

void TForm1::memo3DblClick(QObject *)
{
    auto reader = std::make_unique<TForm3>();
    Form3 = reader.get();
    reader->exec();
}
