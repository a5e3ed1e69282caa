// Time from process start to the end of the first paint of one text view, 473 x 409 pixels,
// word wrap on, 12 px "宋体", then the peak resident memory. One program per view kind, so
// each start is measured whole:
//   bench_firstpaint <kind> <file.txt|-> <start ns> [scroll]
// <start ns> is CLOCK_REALTIME in nanoseconds taken just before the program was started
// (`date +%s%N`). Kinds:
//   ours        the file loaded as the program loads a text into TSynEditor;
//   empty       a window of the same size showing the label "empty" in the same font: the
//               least a Qt window that paints some text costs (the file is not read);
//   plain       QPlainTextEdit given the text decoded from GBK, as its users would;
//   scintilla   QScintilla: the text first, then character wrapping, as its users set it up
//               (wrapping an empty view and then filling it rewraps on every insertion);
//   scintilla_wrap_first  QScintilla with wrapping set before the text, to show the difference.
// With "scroll", ours also times scrolling to the last row and painting it. Prints one line of
// key=value pairs; ours adds its display rows and columns per row, QScintilla the display rows it
// had wrapped when it first painted.
#include "anthology/textfiles.h"
#include "app/fontsubstitutions.h"
#include "gbk/codec.h"
#include "textview/tsyneditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QTimer>
#ifdef ODELANE_BENCH_QSCINTILLA
#include <Qsci/qsciscintilla.h>
#endif

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>

namespace {
long long s_startNs = 0;
bool s_painted = false;
std::function<void()> s_afterFirstPaint;

long long nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Called at the end of every paint; the first one reports and schedules the rest of the run.
void painted()
{
    if (s_painted)
        return;
    s_painted = true;
    std::printf("first_paint_ms=%.2f ", (nowNs() - s_startNs) / 1e6);
    QTimer::singleShot(0, [] {
        if (s_afterFirstPaint)
            s_afterFirstPaint();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("maxrss_kb=%ld\n", usage.ru_maxrss);
        std::fflush(stdout);
        QApplication::quit();
    });
}

class OurView : public TSynEditor {
protected:
    void paintEvent(QPaintEvent *event) override
    {
        TSynEditor::paintEvent(event);
        painted();
    }
};

class EmptyLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        painted();
    }
};

class PlainView : public QPlainTextEdit {
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPlainTextEdit::paintEvent(event);
        painted();
    }
};

#ifdef ODELANE_BENCH_QSCINTILLA
class ScintillaView : public QsciScintilla {
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QsciScintilla::paintEvent(event);
        painted();
    }
};
#endif

QFont cjkFont()
{
    QFont font(gbk::toUnicode("\xcb\xce\xcc\xe5"));
    font.setPixelSize(12);
    return font;
}

// The one place that loads a file into our view the way the program does.
void loadOurs(TSynEditor &view, const QString &file)
{
    anthology::loadText(file, view.document());
}

// What the peers' users would write: the whole file read and decoded from GBK.
QString readDecoded(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        std::exit(1);
    }
    return gbk::toUnicode(in.readAll());
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <kind> <file|-> <start ns> [scroll]\n", argv[0]);
        return 2;
    }
    s_startNs = std::atoll(argv[3]);
    const QByteArray kind = argv[1];
    const QString fileName = QString::fromLocal8Bit(argv[2]);
    const bool scroll = argc > 4 && std::strcmp(argv[4], "scroll") == 0;

    QApplication application(argc, argv);
    app::registerFontSubstitutions();
    std::unique_ptr<QWidget> window;
    if (kind == "ours") {
        auto view = std::make_unique<OurView>();
        view->setFontName("\xcb\xce\xcc\xe5");
        view->setFontHeight(12);
        loadOurs(*view, fileName);
        OurView *raw = view.get();
        s_afterFirstPaint = [raw, scroll] {
            std::printf("rows=%d columns=%d ", raw->displayRowCount(), raw->columnsPerRow());
            if (!scroll)
                return;
            QElapsedTimer timer;
            timer.start();
            raw->setTopRow(raw->displayRowCount());
            raw->repaint();
            std::printf("scroll_ms=%.3f ", timer.nsecsElapsed() / 1e6);
        };
        window = std::move(view);
    } else if (kind == "empty") {
        window = std::make_unique<QWidget>();
        auto *label = new EmptyLabel(QStringLiteral("empty"), window.get());
        label->setFont(cjkFont());
        label->setGeometry(0, 0, 473, 409);
    } else if (kind == "plain") {
        auto view = std::make_unique<PlainView>();
        view->setFont(cjkFont());
        view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        view->setPlainText(readDecoded(fileName));
        window = std::move(view);
#ifdef ODELANE_BENCH_QSCINTILLA
    } else if (kind == "scintilla" || kind == "scintilla_wrap_first") {
        auto view = std::make_unique<ScintillaView>();
        view->setFont(cjkFont());
        view->setUtf8(true);
        // Chinese has no spaces to break at: wrap at any character, as our view does.
        if (kind == "scintilla_wrap_first")
            view->setWrapMode(QsciScintilla::WrapCharacter);
        view->setText(readDecoded(fileName));
        if (kind == "scintilla")
            view->setWrapMode(QsciScintilla::WrapCharacter);
        // How many display rows it had wrapped by its first paint: it may wrap the rest later.
        ScintillaView *raw = view.get();
        s_afterFirstPaint = [raw] {
            std::printf("rows=%ld ", raw->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE,
                                                        static_cast<unsigned long>(raw->lines())));
        };
        window = std::move(view);
#endif
    } else {
        std::fprintf(stderr, "unknown view kind %s\n", argv[1]);
        return 2;
    }
    window->resize(473, 409);
    window->show();
    return application.exec();
}
