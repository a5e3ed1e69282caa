#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

#include <memory>

class QWidget;

namespace skin {

struct Skin;
class HintWindow;

// The application's hint window, drawn with the skin. Once made it shows every hint of the
// program: a widget's tool tip and the names of the caption buttons.
class SkinHint : public QObject {
    Q_OBJECT
public:
    // How long a hint stays when the pointer rests.
    static constexpr int kHidePause = 2500;

    // The application's hint, made with the first skin that asks for it.
    static SkinHint *install(std::shared_ptr<const Skin> skin);
    static SkinHint *instance();
    ~SkinHint() override;

    // Shows text just below the pointer at globalPos. The hint goes when the pointer leaves
    // area (in owner's coordinates; empty for the whole owner), after the hide pause, or at
    // a click or key press.
    void showHint(const QString &text, const QPoint &globalPos, QWidget *owner,
                  const QRect &area = {});
    void hideHint();

    // The hint window while a hint shows; null otherwise.
    QWidget *visibleHint() const;
    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SkinHint(std::shared_ptr<const Skin> skin);

    std::shared_ptr<const Skin> m_skin;
    std::unique_ptr<HintWindow> m_window;
    QPointer<QWidget> m_owner;
    QRect m_area;
    QTimer m_hideTimer;
};

} // namespace skin
