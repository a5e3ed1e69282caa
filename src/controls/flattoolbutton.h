#pragma once

#include <QImage>
#include <QPixmap>
#include <QToolButton>

namespace controls {

// A flat tool button: a white face with its picture centred above the caption. Under the mouse
// the face darkens a little and a border shows; pressed, the face darkens more and the border
// gains a sunken frame. It never takes the keyboard focus, so pressing it leaves the focus (and
// the selection) where the user had it.
class FlatToolButton : public QToolButton {
    Q_OBJECT
public:
    // Between the bottom of the picture and the top of the caption.
    static constexpr int kGlyphSpacing = 4;

    explicit FlatToolButton(QWidget *parent = nullptr);

    // The picture, shown once. Pixels of exactly the colour of its bottom-left pixel are left
    // out, so the face shows through them; its alpha channel plays no part. largeGlyph, when
    // given, is the same picture with twice the pixels each way and its own alpha channel: a
    // screen of more than one device pixel to a pixel shows it in the picture's place instead
    // (the place and the button's size stay those of glyph). One of another size is not used.
    void setGlyph(const QImage &glyph, const QImage &largeGlyph = {});
    QImage glyph() const { return m_glyph; }
    QImage largeGlyph() const { return m_largeGlyph; }

    // Where the picture and the caption are drawn while the button is up: the two as one block,
    // centred, with the picture kGlyphSpacing pixels above the caption's line. A pressed button
    // draws both one pixel to the right and down.
    QRect glyphRect() const;
    QRect captionRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QImage m_glyph;
    // The picture with its transparent colour left out, and a greyed copy for a disabled button.
    QPixmap m_shown;
    QPixmap m_greyed;
    QImage m_largeGlyph;
    QPixmap m_largeShown;
    QPixmap m_largeGreyed;
};

} // namespace controls
