#pragma once

#include <QMenu>

#include <memory>

namespace skin {

struct Skin;

// A pop-up menu drawn with the skin: the pop-up window's frame around the items, plain and
// highlighted item bars, the divider for separators, and the menu item font and colours.
class SkinPopupMenu : public QMenu {
    Q_OBJECT
public:
    SkinPopupMenu(std::shared_ptr<const Skin> skin, QWidget *parent = nullptr);
    ~SkinPopupMenu() override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<const Skin> m_skin;
};

} // namespace skin
