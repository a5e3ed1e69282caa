#pragma once

#include "textmodel/editmodel.h"
#include "textmodel/textdocument.h"
#include "textview/caretblink.h"
#include "textview/sharedtext.h"
#include "textview/viewcontroller.h"

#include <QAbstractScrollArea>
#include <QString>

#include <functional>
#include <memory>

namespace textview {

struct TextStyle;

// What every view of a shared text is on the screen, whichever way its text runs: a scroll
// area whose viewport shows the text, with a blinking caret, taking keys, input methods and the
// mouse for the input controller, which asks the view where its units are.
class TextWidget : public QAbstractScrollArea, protected ControlledView {
    Q_OBJECT
public:
    // The text with its caret, marks and look, as every view of it shares them.
    SharedText &text() const { return *m_text; }

    // One undo step each, through the editing model. Cut and paste do nothing when the text is
    // read-only. Clipboard failures throw ClipboardError with the message for the user; from
    // the view's own keys, menu and middle button they, and any other error of the command,
    // are reported by commandFailed instead.
    void cutToClipboard();
    void copyToClipboard();
    void pasteFromClipboard();
    void undo();
    void redo();
    // The clipboard the view works with; nullptr for the system's.
    void setClipboardAccess(ClipboardAccess *clipboard);

signals:
    void dblClick();
    // A command from the keyboard, the menu or the mouse failed (mostly a cut, copy or paste the
    // clipboard refused; any error, memory running out included); `message` is the text for the
    // user.
    void commandFailed(const QString &message);
    // The user asked for the editing menu: a right click, the Menu key or Shift+F10. The menu
    // belongs at globalPos, under the mouse or just below the caret.
    void contextMenuRequested(const QPoint &globalPos);

protected:
    // A caret position and whether it shows at the end of the unit (row or column) before a
    // wrap rather than at the start of the unit that begins there.
    using Place = UnitPlace;

    TextWidget(std::shared_ptr<SharedText> text, TextFlow flow, QWidget *parent);

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    // A new size lays the text out again.
    void resizeEvent(QResizeEvent *event) override;
    virtual void relayout() = 0;

    // The caret's box in viewport coordinates.
    virtual QRect caretRect() const = 0;
    // The bytes a character of the text being composed will take as GBK stores it: one for an
    // ASCII character, two for any other; and those of the whole composed text.
    static int preeditBytesOf(QChar c) { return c.unicode() < 0x80 ? 1 : 2; }
    int preeditBytes() const;
    // Clears `box` to the caret's row or column colour and readies `painter` to write the
    // composed text into it in the style's font and the caret's ink.
    static void beginPreedit(QPainter &painter, const QRect &box, const TextStyle &style);
    // Where the menu opened from the keyboard belongs: just below the caret, in the view.
    QPoint caretMenuPos() const;
    void restartBlink();

    // The screen side the input controller asks for.
    void setDragPointer(bool dragging) override;
    void updateView() override;
    void requestMenuAtCaret() override;
    QRect caretBox() const override;
    // Runs one command of the user's (a key, a menu item, the middle button) through the error
    // boundary: any error is reported by commandFailed, and a selection the command made goes
    // to the desktop's selection.
    void runUserCommand(const std::function<void()> &command) override;
    ClipboardAccess &clipboard() const override;

    std::shared_ptr<SharedText> m_text;
    TextDocument &m_document;
    EditModel &m_model;
    ClipboardAccess *m_clipboard = nullptr;
    // The text an input method is composing, drawn at the caret until it is committed.
    QString m_preedit;
    CaretBlink m_blink;
    ViewController m_controller;
};

} // namespace textview
